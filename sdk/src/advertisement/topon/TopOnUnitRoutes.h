#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <mivo/MIVOUtil.h>
#include "advertisement/MainThreadRelay.h"

namespace Mivo::advertisement {

// The controllers of one TopOn ad kind by unit id. TopOn's client keeps one
// listener per kind, so one router per kind listens and hands each callback to
// the controllers of the unit it carries; a callback for a unit nobody serves is
// dropped with one line (written on the main thread).
//
// `add` and `remove` run on the main thread, `route` on the client's thread. A
// route holds the table while the controllers run, so once `remove` returns the
// controller is not in a callback and is never handed one again. The controllers
// only post to the main thread from there; they never call back into the table.
template <class Listener>
class TopOnUnitRoutes {
public:
    explicit TopOnUnitRoutes(std::string tag) : m_tag(std::move(tag)) {}

    void add(const std::string& unitId, Listener* listener) {
        std::lock_guard lock(m_mutex);
        m_routes.emplace(unitId, listener);
    }
    void remove(const Listener* listener) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_routes.begin(); it != m_routes.end();)
            it = it->second == listener ? m_routes.erase(it) : std::next(it);
    }
    bool empty() const {
        std::lock_guard lock(m_mutex);
        return m_routes.empty();
    }

    // Client's thread: `call(listener)` for every controller of `unitId`, in the
    // order they were added.
    template <class Call>
    void route(const std::string& unitId, const char* callback, Call&& call) {
        {
            std::lock_guard lock(m_mutex);
            const auto [first, last] = m_routes.equal_range(unitId);
            if (first != last) {
                for (auto it = first; it != last; ++it) call(*it->second);
                return;
            }
        }
        m_relay.post([tag = m_tag, line = std::string(callback) + " for unit " + unitId +
                                          " that no controller serves, dropped"] {
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, tag, line);
        });
    }

private:
    const std::string m_tag;
    mutable std::mutex m_mutex;
    std::multimap<std::string, Listener*> m_routes;
    MainThreadRelay m_relay;
};

// The one router of `client`, made (and registered with it by `make`) when the
// first controller asks and gone with the last one. Main thread.
template <class Router, class Client, class Make>
std::shared_ptr<Router> sharedTopOnRouter(Client& client, Make&& make) {
    static std::mutex mutex;
    static std::map<const Client*, std::weak_ptr<Router>> routers;
    std::lock_guard lock(mutex);
    for (auto it = routers.begin(); it != routers.end();) it = it->second.expired() ? routers.erase(it) : std::next(it);
    auto& slot = routers[&client];
    auto router = slot.lock();
    if (!router) {
        router = make();
        slot = router;
    }
    return router;
}

}  // namespace Mivo::advertisement
