/*
 * Hands work from posting threads to the caller of runPending, with one mutex around the list.
 */
#include <mivo/platform/core/MainThreadQueue.h>

namespace Mivo::platform {

void MainThreadQueue::post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(m_mutex);
    m_items.push_back(std::move(work));
}

std::size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        // Running the batch outside the lock lets work call post without a deadlock.
        batch.swap(m_items);
    }
    for (auto& work : batch) work();
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

}  // namespace Mivo::platform
