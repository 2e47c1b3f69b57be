/*
 * Moves the manual clock and then runs its watchers on the advancing thread.
 */
#include <mivo/sandbox/adnetworks/SandboxClock.h>

#include <algorithm>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

void ManualSandboxClock::advance(std::int64_t ms) {
    if (ms < 0) return;
    m_now += ms;
    std::lock_guard lock(m_mutex);
    // The time has already moved, so watchers read the new value. They run under the non-recursive
    // mutex and must not call advance, watch or unwatch.
    for (auto& [id, watcher] : m_watchers) watcher();
}

std::uint64_t ManualSandboxClock::watch(Watcher watcher) {
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_nextId++;
    m_watchers.emplace_back(id, std::move(watcher));
    return id;
}

void ManualSandboxClock::unwatch(std::uint64_t id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_watchers, [id](const auto& w) { return w.first == id; });
}

}  // namespace Mivo::sandbox::adnetworks
