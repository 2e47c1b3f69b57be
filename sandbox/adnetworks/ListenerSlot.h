#pragma once

#include <mutex>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The one listener a network client keeps for an ad kind. A delivery holds the
// slot while the listener runs, so once `set` or `clear` returns on another
// thread, the listener it replaced is not running and is never called again;
// a listener may change the slot from inside its own callback.
template <class Listener>
class ListenerSlot {
public:
    void set(Listener* listener) {
        std::lock_guard lock(m_mutex);
        m_listener = listener;
    }
    // Clears the slot when it still holds `listener`; a later registration stays.
    void clear(const Listener* listener) {
        std::lock_guard lock(m_mutex);
        if (m_listener == listener) m_listener = nullptr;
    }
    bool empty() const {
        std::lock_guard lock(m_mutex);
        return m_listener == nullptr;
    }
    // Calls `call(listener)`; false when there is none.
    template <class Call>
    bool deliver(Call&& call) {
        std::lock_guard lock(m_mutex);
        if (m_listener == nullptr) return false;
        call(*m_listener);
        return true;
    }

private:
    mutable std::recursive_mutex m_mutex;
    Listener* m_listener = nullptr;
};

}  // namespace Mivo::sandbox::adnetworks
