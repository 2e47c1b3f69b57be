#include <mivo/platform/water/WorkerPool.h>

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Mivo::platform::water {
namespace {

// How long a worker spins for the next pass before it sleeps: about a tenth of a
// millisecond, longer than the gap between two passes of a step, far shorter than the gap
// between two frames.
constexpr int kSpins = 4000;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

constexpr std::uint64_t kField = (std::uint64_t{1} << 24) - 1;
std::uint64_t generationOf(std::uint64_t job) { return job >> 48; }
std::uint64_t tasksOf(std::uint64_t job) { return (job >> 24) & kField; }
std::uint64_t nextOf(std::uint64_t job) { return job & kField; }

}  // namespace

int WorkerPool::cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

WorkerPool::WorkerPool(int workers) {
    const int threads = std::clamp(workers, 1, 64) - 1;
    m_threads.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

bool WorkerPool::claim(std::uint64_t generation, std::size_t& task) {
    std::uint64_t job = m_job.load(std::memory_order_acquire);
    for (;;) {
        if (generationOf(job) != generation || nextOf(job) >= tasksOf(job)) return false;
        if (m_job.compare_exchange_weak(job, job + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            task = static_cast<std::size_t>(nextOf(job));
            return true;
        }
    }
}

void WorkerPool::work(std::uint64_t generation) {
    std::size_t task = 0;
    while (claim(generation, task)) {
        m_fn(m_context, task);
        m_done.fetch_add(1, std::memory_order_release);
    }
}

void WorkerPool::runTasks(std::size_t tasks, TaskFn fn, void* context) {
    // Every task of the last job is done (run waited for that), and no worker can claim one
    // of it any more: nothing reads these now.
    m_fn = fn;
    m_context = context;
    m_done.store(0, std::memory_order_relaxed);
    const std::uint64_t generation = (generationOf(m_job.load(std::memory_order_relaxed)) + 1) & 0xFFFFu;
    m_job.store(generation << 48 | static_cast<std::uint64_t>(tasks) << 24);
    if (m_sleeping.load() > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }
    work(generation);
    // The last tasks are being run: spin for them, and give the core away should a worker
    // have lost its own to another program.
    for (int spin = 0; m_done.load(std::memory_order_acquire) < tasks; ++spin) {
        if (spin < kSpins)
            relax();
        else
            std::this_thread::yield();
    }
}

void WorkerPool::loop() {
    std::uint64_t seen = 0;
    for (;;) {
        std::uint64_t generation = generationOf(m_job.load(std::memory_order_acquire));
        for (int spin = 0; generation == seen && spin < kSpins && !m_stop.load(std::memory_order_relaxed); ++spin) {
            relax();
            generation = generationOf(m_job.load(std::memory_order_acquire));
        }
        if (generation == seen) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_sleeping.fetch_add(1);
            m_wake.wait(lock, [&] {
                generation = generationOf(m_job.load());
                return generation != seen || m_stop.load();
            });
            m_sleeping.fetch_sub(1);
        }
        if (m_stop.load()) return;
        seen = generation;
        work(generation);
    }
}

}  // namespace Mivo::platform::water
