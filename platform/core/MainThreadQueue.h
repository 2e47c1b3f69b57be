#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::platform {

// Work posted from any thread, run on the main thread once per frame, in the
// order it was posted. Work posted while the queue runs waits for the next frame.
class MIVO_EXPORT MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs everything posted before this call; returns how many ran.
    std::size_t runPending();
    std::size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_items;
};

}  // namespace Mivo::platform
