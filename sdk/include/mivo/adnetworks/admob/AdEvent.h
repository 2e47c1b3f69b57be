#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Mivo::adnetworks::admob {

// One event of an ad object, with the handlers attached to it, called in the
// order they were attached, on the AdMob worker thread.
template <class Args>
class AdEvent {
public:
    using Handler = std::function<void(const Args&)>;

    // Returns the handler's id, for `detach`.
    std::uint64_t attach(Handler handler) {
        if (!handler) return 0;
        std::lock_guard lock(m_mutex);
        m_handlers.emplace_back(++m_lastId, std::move(handler));
        return m_lastId;
    }
    void detach(std::uint64_t id) {
        std::lock_guard lock(m_mutex);
        m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(), [id](const auto& h) { return h.first == id; }),
                         m_handlers.end());
    }
    std::size_t size() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }

    // For the network: the handlers as they are now, and dropping them all.
    std::vector<Handler> snapshot() const {
        std::lock_guard lock(m_mutex);
        std::vector<Handler> out;
        out.reserve(m_handlers.size());
        for (const auto& h : m_handlers) out.push_back(h.second);
        return out;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_handlers.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::uint64_t, Handler>> m_handlers;
    std::uint64_t m_lastId = 0;
};

}  // namespace Mivo::adnetworks::admob
