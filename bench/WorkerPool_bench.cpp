// What one pass of the water's workers costs with nothing to do (the floor under every pass
// of a step: a step of 10000 drops runs about 55), and what the machine charges for passing
// a cache line between two cores and back, which that floor and the share of each pass that
// moves data between cores come down to.
//   BM_WorkerPoolEmptyPass/workers:W  one pass of 2 W empty tasks
//   BM_CacheLineRoundTrip/cores:A,B   one atomic word bounced between two threads pinned to
//                                     cores A and B (Linux; elsewhere, wherever they run)
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include <mivo/platform/water/WorkerPool.h>

namespace {

void BM_WorkerPoolEmptyPass(benchmark::State& state) {
    const auto workers = static_cast<int>(state.range(0));
    Mivo::platform::water::WorkerPool pool(workers);
    std::atomic<int> sink{0};
    const auto tasks = static_cast<std::size_t>(2 * workers);
    for (auto _ : state) pool.run(tasks, [&](std::size_t t) { sink.fetch_add(static_cast<int>(t), std::memory_order_relaxed); });
    benchmark::DoNotOptimize(sink.load());
}
BENCHMARK(BM_WorkerPoolEmptyPass)->ArgName("workers")->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

bool pinTo(int core) {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
#else
    (void)core;
    return false;
#endif
}

void BM_CacheLineRoundTrip(benchmark::State& state) {
    const auto a = static_cast<int>(state.range(0)), b = static_cast<int>(state.range(1));
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (a >= cores || b >= cores) {
        state.SkipWithError("the machine has fewer cores");
        return;
    }
#if defined(__linux__)
    cpu_set_t allowed;
    pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed);
#endif
    struct alignas(64) Line {
        std::atomic<long> value{0};
    };
    Line word, stop;  // each on a line of its own
    // The other thread answers every odd value with the next even one.
    if (!pinTo(a)) state.SetLabel("not pinned");
    std::thread other([&] {
        pinTo(b);
        long seen = 0;
        while (stop.value.load(std::memory_order_relaxed) == 0) {
            const long v = word.value.load(std::memory_order_acquire);
            if (v != seen && (v & 1) != 0) {
                word.value.store(v + 1, std::memory_order_release);
                seen = v + 1;
            }
        }
    });
    long next = 1;
    for (auto _ : state) {
        word.value.store(next, std::memory_order_release);
        while (word.value.load(std::memory_order_acquire) != next + 1) {
        }
        next += 2;
    }
    stop.value.store(1);
    other.join();
#if defined(__linux__)
    // The calling thread back on the cores it had, for the benchmarks after this one.
    pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
#endif
}
BENCHMARK(BM_CacheLineRoundTrip)->ArgNames({"cores", ""})->Args({0, 1})->Args({0, 2})->Args({0, 3})->Args({1, 2})->Args({2, 3})->Unit(benchmark::kNanosecond);

}  // namespace
