#pragma once

#include <memory>

namespace Mivo::platform::scene {

// A weak handle to something a scene load or a removal can destroy: a scene
// object or a component. A destroyed target counts as absent: `get()` returns
// null from the moment it was removed, even before its memory goes, so nobody
// ever calls into it. Main thread only.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const std::shared_ptr<T>& target) : m_target(target) {}
    template <class U>
    Handle(const std::shared_ptr<U>& target) : m_target(std::shared_ptr<T>(target)) {}
    template <class U>
    Handle(const Handle<U>& other) : m_target(other.lock()) {}

    // The target, or null when it is gone.
    T* get() const {
        auto p = m_target.lock();
        if (!p || p->destroyed()) return nullptr;
        return p.get();
    }
    // Keeps the target's memory for the duration of a call; null when gone.
    std::shared_ptr<T> lock() const {
        auto p = m_target.lock();
        if (!p || p->destroyed()) return nullptr;
        return p;
    }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    void reset() { m_target.reset(); }
    // True when this handle's live target is `p`.
    bool is(const T* p) const { return p != nullptr && get() == p; }

private:
    std::weak_ptr<T> m_target;
};

}  // namespace Mivo::platform::scene
