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
// Which worker runs which task is left to chance, so a pass must give the same result in
// any order of its tasks: each task writes only what no other task of the pass touches.
class WorkerPool {
public:
    // Below this many drops in a step the workers cost more than they save (measured on the
    // measuring scene: with 1000 and 3000 drops in play two or four workers made a step
    // slower); such steps run in place, with the same result.
    static constexpr std::size_t kWorthFrom = 4096;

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
    // Claims the next task of the job `generation`; false when it has none left (or a newer
    // job has begun).
    bool claim(std::uint64_t generation, std::size_t& task);
    void work(std::uint64_t generation);
    void loop();

    std::vector<std::thread> m_threads;
    // The job in one word: its generation (16 bits), its number of tasks and the next task
    // to claim (24 bits each), so a worker late for one job can never take a task of the
    // next, nor count the tasks of one against the other.
    // Each on a cache line of its own: the workers claim tasks on one while the stepping
    // thread waits on the other.
    alignas(64) std::atomic<std::uint64_t> m_job{0};
    alignas(64) std::atomic<std::size_t> m_done{0};
    alignas(64) TaskFn m_fn = nullptr;
    void* m_context = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<int> m_sleeping{0};
    std::atomic<bool> m_stop{false};
};

}  // namespace Mivo::platform::water
