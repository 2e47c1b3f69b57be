#include <mivo/sandbox/adnetworks/SandboxScheduler.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include <mivo/platform/core/Log.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {
namespace {
// The scheduler whose task runs on this thread, and the time that task fell due:
// what a task schedules counts from its own due time, not from whenever the
// clock (moved in one jump by a test) let it run.
thread_local const SandboxScheduler* t_running = nullptr;
thread_local std::int64_t t_runningDue = 0;

class RunningTask {
public:
    RunningTask(const SandboxScheduler* s, std::int64_t due) : m_prev(t_running), m_prevDue(t_runningDue) {
        t_running = s;
        t_runningDue = due;
    }
    ~RunningTask() {
        t_running = m_prev;
        t_runningDue = m_prevDue;
    }
    RunningTask(const RunningTask&) = delete;
    RunningTask& operator=(const RunningTask&) = delete;

private:
    const SandboxScheduler* m_prev;
    std::int64_t m_prevDue;
};
}  // namespace

SandboxScheduler::SandboxScheduler(std::shared_ptr<SandboxClock> clock, Delivery delivery)
    : m_clock(clock ? std::move(clock) : std::make_shared<SteadySandboxClock>()), m_delivery(delivery) {
    if (m_delivery != Delivery::WorkerThread) return;
    if (m_clock->isManual()) {
        // Taking the lock before notifying means a worker that has just read the
        // old time is already waiting when the notification comes. A worker with
        // nothing due at the new time is left asleep: game time moves every frame.
        m_watchId = m_clock->watch([this] {
            {
                std::lock_guard lock(m_mutex);
                if (!dueLocked(m_clock->nowMs())) return;
            }
            m_wake.notify_all();
        });
    }
    m_worker = std::thread([this] { workerLoop(); });
    m_workerId = m_worker.get_id();
}

SandboxScheduler::~SandboxScheduler() {
    shutdown();
    if (m_worker.joinable()) m_worker.detach();  // only when the worker itself destroyed us
}

void SandboxScheduler::schedule(std::int64_t delayMs, std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        const std::int64_t base = t_running == this ? t_runningDue : m_clock->nowMs();
        Item item{base + std::max<std::int64_t>(delayMs, 0), m_nextSeq++, std::move(task)};
        m_items.push_back(std::move(item));
        std::push_heap(m_items.begin(), m_items.end(), Later{});
    }
    m_wake.notify_all();
}

SandboxScheduler::Item SandboxScheduler::popLocked() {
    std::pop_heap(m_items.begin(), m_items.end(), Later{});
    Item item = std::move(m_items.back());
    m_items.pop_back();
    return item;
}

bool SandboxScheduler::dueLocked(std::int64_t now) const { return !m_items.empty() && m_items.front().due <= now; }

void SandboxScheduler::runGuarded(std::function<void()>& task) {
    // A listener that throws must not take the network's delivery down with it.
    try {
        task();
    } catch (const std::exception& e) {
        log(LogLevel::Error, std::string("ad network sandbox: a callback threw: ") + e.what());
    } catch (...) {
        log(LogLevel::Error, "ad network sandbox: a callback threw");
    }
}

std::size_t SandboxScheduler::pump() {
    if (m_delivery != Delivery::Pumped) return 0;
    std::unique_lock lock(m_mutex);
    const std::int64_t now = m_clock->nowMs();
    const std::uint64_t limit = m_nextSeq;
    std::size_t ran = 0;
    // A task scheduled during this pump falls due no earlier than the task that
    // scheduled it, so stopping at the first new one keeps the order of due times.
    while (!m_stopping && dueLocked(now) && m_items.front().seq < limit) {
        Item item = popLocked();
        m_running = true;
        lock.unlock();
        {
            RunningTask running(this, item.due);
            runGuarded(item.task);
        }
        item.task = nullptr;
        lock.lock();
        m_running = false;
        ++ran;
    }
    return ran;
}

void SandboxScheduler::workerLoop() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_items.empty()) {
            m_idle.notify_all();
            m_wake.wait(lock);
            continue;
        }
        const std::int64_t now = m_clock->nowMs();
        if (dueLocked(now)) {
            Item item = popLocked();
            m_running = true;
            lock.unlock();
            {
                RunningTask running(this, item.due);
                runGuarded(item.task);
            }
            item.task = nullptr;  // release what it captured before settle() can return
            lock.lock();
            m_running = false;
            m_idle.notify_all();
            continue;
        }
        m_idle.notify_all();
        if (m_clock->isManual())
            m_wake.wait(lock);
        else
            m_wake.wait_for(lock, std::chrono::milliseconds(m_items.front().due - now));
    }
    m_idle.notify_all();
}

void SandboxScheduler::settle() {
    if (m_delivery != Delivery::WorkerThread || onWorkerThread()) return;
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_stopping || (!m_running && !dueLocked(m_clock->nowMs())); });
}

void SandboxScheduler::shutdown() {
    std::vector<Item> dropped;
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_stopping = true;
            first = true;
            dropped.swap(m_items);
        }
    }
    m_wake.notify_all();
    m_idle.notify_all();
    if (first && m_watchId != 0) m_clock->unwatch(m_watchId);
    if (m_worker.joinable() && std::this_thread::get_id() != m_workerId) m_worker.join();
    // `dropped` goes here, outside the lock: its captures may own listeners.
}

bool SandboxScheduler::isShutDown() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

std::size_t SandboxScheduler::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

}  // namespace Mivo::sandbox::adnetworks
