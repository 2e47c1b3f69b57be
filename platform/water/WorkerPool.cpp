#include <mivo/platform/water/WorkerPool.h>

#include <algorithm>
#include <chrono>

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
std::uint64_t generationOf(std::uint64_t word) { return word >> 48; }
std::uint64_t endOf(std::uint64_t word) { return (word >> 24) & kField; }
std::uint64_t nextOf(std::uint64_t word) { return word & kField; }

}  // namespace

int WorkerPool::cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

WorkerPool::WorkerPool(int workers) : m_shares(static_cast<std::size_t>(std::clamp(workers, 1, 64))) {
    const std::size_t threads = m_shares.size() - 1;
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this, i] { loop(i + 1); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

bool WorkerPool::claim(std::size_t owner, std::uint64_t generation, std::size_t& task) {
    std::atomic<std::uint64_t>& share = m_shares[owner].word;
    std::uint64_t word = share.load(std::memory_order_acquire);
    for (;;) {
        if (generationOf(word) != generation || nextOf(word) >= endOf(word)) return false;
        if (share.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            task = static_cast<std::size_t>(nextOf(word));
            return true;
        }
    }
}

std::size_t WorkerPool::runShare(std::size_t owner, std::uint64_t generation) {
    std::size_t task = 0, ran = 0;
    while (claim(owner, generation, task)) {
        m_fn(m_context, task);
        ++ran;
    }
    if (ran > 0) m_done.fetch_add(ran, std::memory_order_release);
    return ran;
}

void WorkerPool::runTasks(std::size_t tasks, TaskFn fn, void* context) {
    // Every task of the last job is done (run waited for that), and no worker can claim one
    // of it any more: nothing reads these now.
    m_fn = fn;
    m_context = context;
    m_done.store(0, std::memory_order_relaxed);
    const std::uint64_t generation = (m_job.load(std::memory_order_relaxed) + 1) & 0xFFFFu;
    // Thread k's share: tasks [ceil(tasks k / threads), ceil(tasks (k + 1) / threads)), so
    // that with fewer tasks than threads the calling thread has one.
    const std::size_t threads = m_shares.size();
    for (std::size_t k = 0; k < threads; ++k) {
        const std::uint64_t first = (tasks * k + threads - 1) / threads, end = (tasks * (k + 1) + threads - 1) / threads;
        m_shares[k].word.store(generation << 48 | end << 24 | first, std::memory_order_release);
    }
    m_job.store(generation);
    if (m_sleeping.load() > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }
    const auto start = std::chrono::steady_clock::now();
    runShare(0, generation);
    // Then wait for the others a while, as long again as this thread's own share took and
    // a little more (they started later, a sleeping one much later): taking their tasks
    // early would move their data to this core. What is left of a share by then goes to
    // this thread, task by task, alongside its owner, should a worker have lost its core to
    // another program.
    const auto ownShare = std::chrono::steady_clock::now() - start;
    const auto patience = ownShare + std::chrono::microseconds(20);
    const auto until = start + ownShare + patience;
    for (int spin = 0; m_done.load(std::memory_order_acquire) < tasks; ++spin) {
        if ((spin & 15) == 15 && std::chrono::steady_clock::now() >= until) {
            for (std::size_t k = 1; k < threads; ++k) runShare(k, generation);
            break;
        }
        relax();
    }
    for (int spin = 0; m_done.load(std::memory_order_acquire) < tasks; ++spin) {
        if (spin < kSpins)
            relax();
        else
            std::this_thread::yield();
    }
}

void WorkerPool::rouse() {
    if (m_sleeping.load() == 0) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roused.fetch_add(1);
    m_wake.notify_all();
}

void WorkerPool::loop(std::size_t self) {
    std::uint64_t seen = 0;
    for (;;) {
        std::uint64_t generation = m_job.load(std::memory_order_acquire);
        for (int spin = 0; generation == seen && spin < kSpins && !m_stop.load(std::memory_order_relaxed); ++spin) {
            relax();
            generation = m_job.load(std::memory_order_acquire);
        }
        if (generation == seen) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_sleeping.fetch_add(1);
            const std::uint64_t roused = m_roused.load();
            m_wake.wait(lock, [&] {
                generation = m_job.load();
                return generation != seen || m_stop.load() || m_roused.load() != roused;
            });
            m_sleeping.fetch_sub(1);
        }
        if (m_stop.load()) return;
        // Roused before a step: spin for its first pass.
        if (generation == seen) continue;
        seen = generation;
        runShare(self, generation);
    }
}

}  // namespace Mivo::platform::water
