#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/SandboxClock.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// Runs a sandbox network's events when they fall due on its clock: on a worker
// thread of its own (as the networks whose Java layer calls back from its own
// threads), or on whichever thread pumps it (the network that calls back on the
// main thread). Tasks due at the same time run in the order they were scheduled.
class MIVO_EXPORT SandboxScheduler {
public:
    enum class Delivery { WorkerThread, Pumped };

    SandboxScheduler(std::shared_ptr<SandboxClock> clock, Delivery delivery);
    ~SandboxScheduler();
    SandboxScheduler(const SandboxScheduler&) = delete;
    SandboxScheduler& operator=(const SandboxScheduler&) = delete;

    Delivery delivery() const { return m_delivery; }
    std::int64_t nowMs() const { return m_clock->nowMs(); }

    // Runs `task` once `delayMs` have passed on the clock (a negative delay counts as 0),
    // counted from now, or, when a task of this scheduler schedules it, from the
    // time that task fell due. Ignored once the scheduler has shut down.
    void schedule(std::int64_t delayMs, std::function<void()> task);

    // Pumped: runs, on the calling thread, every task that is due now and was
    // scheduled before this call; what those tasks schedule waits for the next
    // pump, as work posted to the main-thread queue waits for the next frame.
    std::size_t pump();

    // Worker: blocks until every task due now has run, those that they schedule
    // for now included. Returns at once when called on the worker itself.
    void settle();

    // Stops for good: pending tasks are dropped, a task that is running finishes,
    // and the worker is joined (unless this is called from the worker itself).
    void shutdown();
    bool isShutDown() const;

    std::size_t pendingCount() const;
    std::thread::id workerThreadId() const { return m_workerId; }
    bool onWorkerThread() const { return m_delivery == Delivery::WorkerThread && std::this_thread::get_id() == m_workerId; }

private:
    struct Item {
        std::int64_t due = 0;
        std::uint64_t seq = 0;
        std::function<void()> task;
    };
    // Heap order: the earliest due on top, then the earliest scheduled.
    struct Later {
        bool operator()(const Item& a, const Item& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };

    void workerLoop();
    Item popLocked();
    bool dueLocked(std::int64_t now) const;
    static void runGuarded(std::function<void()>& task);

    std::shared_ptr<SandboxClock> m_clock;
    const Delivery m_delivery;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Item> m_items;
    std::uint64_t m_nextSeq = 0;
    bool m_stopping = false;
    bool m_running = false;
    std::uint64_t m_watchId = 0;
    std::thread m_worker;
    std::thread::id m_workerId;
};

}  // namespace Mivo::sandbox::adnetworks
