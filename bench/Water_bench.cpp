// The water's cost per fixed step in its measuring scene (WaterBenchScene.h): a closed box
// with three tilted static platforms, drops of radius 0.08 let go from above, 1/60 s steps.
// Each run is 600 steps (ten seconds: the pour, the splash, the water coming to rest),
// every step timed; the counters give the median and the worst step, the worst once the
// first second of the pour is over, and how many steps after that took over twice the
// median (on a busy machine a lone one is the system's, not the water's).
// BM_WaterStepTurning adds a platform turning in the pool, as a level's would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "WaterBenchScene.h"

namespace {

void measure(benchmark::State& state, waterbench::BoxScene& scene, int drops) {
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
    const auto afterPour = ms.begin() + std::min<std::ptrdiff_t>(60, static_cast<std::ptrdiff_t>(ms.size()) - 1);
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = sorted.back();
    state.counters["worst_after_1s_ms"] = *std::max_element(afterPour, ms.end());
    state.counters["over_2x_after_1s"] =
        static_cast<double>(std::count_if(afterPour, ms.end(), [median](double t) { return t > 2.0 * median; }));
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["median_us_per_drop"] = median * 1000.0 / drops;
}

void BM_WaterStep(benchmark::State& state) {
    const auto drops = static_cast<int>(state.range(0));
    waterbench::BoxScene scene(drops);
    measure(state, scene, drops);
}
BENCHMARK(BM_WaterStep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WaterStepTurning(benchmark::State& state) {
    using namespace platform::physics;
    const auto drops = static_cast<int>(state.range(0));
    waterbench::BoxScene scene(drops);
    PhysicsBody paddle = scene.world.createBody(BodyDesc::of(BodyType::Kinematic, {2.0f, 1.2f}, 0.0f));
    paddle.addCollider(ColliderDesc::box(1.5f, 0.1f));
    paddle.setAngularVelocity(1.0f);
    measure(state, scene, drops);
}
BENCHMARK(BM_WaterStepTurning)->Arg(1000)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
