#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace Mivo::platform::water {

// A small pool of workers for the data-parallel passes of one fluid step. The threads are
// made once, with the pool; a pass hands them a number of tasks and the calling thread works
// on them too, until all are done. Between passes of a step the workers spin briefly for the
// next one (a step runs dozens of passes back to back), then sleep on a condition variable:
// a pool with no water to step costs nothing. Nothing is allocated per pass.
//
// Each thread first runs a share of its own, the same run of tasks in every pass of the same
// size: the passes of a step cut the drops alike, so a thread goes on with the drops whose
// data its last pass left in its core's cache. (Handed out one by one to whoever came first,
// the same tasks made a step of 10000 drops as slow with two threads as with one: every pass
// moved its data from core to core.) The calling thread, done with its share, waits a while
// for the others, then takes the tasks left in theirs: a worker that lost its core to
// another program holds nobody up for long.
//
// Which worker runs which task is still left to chance, so a pass must give the same result
// in any order of its tasks: each task writes only what no other task of the pass touches.
class WorkerPool {
public:
    // Below this many drops in a step the workers cost more than they save (measured on the
    // measuring scene's pour: at 1000 drops two or four workers gain nothing; at 3000 four
    // made the median step 8 % cheaper from 1024 drops in play on than from 2048); such
    // steps run in place, with the same result.
    static constexpr std::size_t kWorthFrom = 1024;
    // The threads a step with `drops` drops in play runs its passes on: the pool's, or 1.
    int threadsFor(std::size_t drops) const { return drops >= kWorthFrom ? workers() : 1; }

    // `workers` counts the calling thread: 1 makes no thread, and every pass runs in place.
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return static_cast<int>(m_threads.size()) + 1; }

    // Runs f(task) for every task in [0, tasks) and returns once all are done.
    template <class F>
    void run(std::size_t tasks, F&& f) {
        if (tasks == 0) return;
        if (m_threads.empty() || tasks == 1 || tasks > kMaxTasks) {
            for (std::size_t t = 0; t < tasks; ++t) f(t);
            return;
        }
        runTasks(tasks, &callTask<std::remove_reference_t<F>>, &f);
    }

    // Wakes the sleeping workers to spin for the next pass: called ahead of a step, it
    // spares its first pass their wake-up while the step's first work in place runs.
    void rouse();

    // More tasks than this run in place.
    static constexpr std::size_t kMaxTasks = (std::size_t{1} << 24) - 1;
    // The machine's cores, at least 1.
    static int cores();

private:
    using TaskFn = void (*)(void* context, std::size_t task);
    template <class F>
    static void callTask(void* context, std::size_t task) {
        (*static_cast<F*>(context))(task);
    }
    void runTasks(std::size_t tasks, TaskFn fn, void* context);
    // Claims the next task of thread `owner`'s share of the job `generation`; false when
    // the share has none left (or a newer job has begun).
    bool claim(std::size_t owner, std::uint64_t generation, std::size_t& task);
    // Runs what is left of thread `owner`'s share of the job; returns how many it ran.
    std::size_t runShare(std::size_t owner, std::uint64_t generation);
    void loop(std::size_t self);

    std::vector<std::thread> m_threads;
    // A thread's share of the job in one word: the job's generation (16 bits), the end of the
    // share and its next task (24 bits each), so a worker late for one job can never take a
    // task of the next. Each on a cache line of its own: its owner claims on it while others
    // seldom look.
    struct alignas(64) Share {
        std::atomic<std::uint64_t> word{0};
    };
    std::vector<Share> m_shares;
    // The generation of the job being run: the workers wait for it to change.
    alignas(64) std::atomic<std::uint64_t> m_job{0};
    alignas(64) std::atomic<std::size_t> m_done{0};
    alignas(64) TaskFn m_fn = nullptr;
    void* m_context = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<int> m_sleeping{0};
    std::atomic<std::uint64_t> m_roused{0};
    std::atomic<bool> m_stop{false};
};

}  // namespace Mivo::platform::water
