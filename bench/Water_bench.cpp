// The water's cost per fixed step in its measuring scene (WaterBenchScene.h): a closed box
// with three tilted static platforms, drops of radius 0.08 let go from above, 1/60 s steps.
// Each run is 600 steps (ten seconds: the pour, the splash, the water coming to rest),
// every step timed; the counters give the median and the worst step, and the worst once
// the first second of the pour is over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "WaterBenchScene.h"

namespace {

void BM_WaterStep(benchmark::State& state) {
    const auto drops = static_cast<int>(state.range(0));
    waterbench::BoxScene scene(drops);
    scene.kit->fullRelease();
    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.world.step();
        const auto t1 = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000.0);
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double worstAfterPour = ms.size() > 60 ? *std::max_element(ms.begin() + 60, ms.end()) : sorted.back();
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = sorted.back();
    state.counters["worst_after_1s_ms"] = worstAfterPour;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["median_us_per_drop"] = median * 1000.0 / drops;
}
BENCHMARK(BM_WaterStep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
