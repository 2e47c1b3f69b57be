// The water's cost per fixed step in its measuring scene (WaterBenchScene.h): a closed box
// with three tilted static platforms, drops of radius 0.08 poured in rows of 20 at 2 units
// per second, 1/60 s steps. Each run pours the whole store and steps on for ten seconds
// after the last row, every step timed; the counters give the median, the 99th percentile
// and the worst step, the worst once the first second is over, how many steps after that
// took over twice the median, and, beside the cost, how the water lies at the end: its
// mean and fastest speed, drops flipping between two places, the density at the bottom
// over that under the surface, the pool's height and the spread of its top layer, and
// drops out of the box or in a solid. BM_WaterStep then steps on, untimed, to twenty seconds
// after the pour and tells when the water came to rest, in seconds after the pour: when the
// last drop came down into the pool, from when on it stayed at rest (mean speed under 0.01
// and the fastest drop under 0.1 units per second), and from when on every drop slept; -1
// where that had not come by then.
// BM_WaterStepTurning adds a platform turning in the pool, as a level's would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "WaterBenchScene.h"

namespace {

void report(benchmark::State& state, const waterbench::BoxScene& scene, std::vector<double>& ms, int drops) {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const auto afterFirst = ms.begin() + std::min<std::ptrdiff_t>(60, static_cast<std::ptrdiff_t>(ms.size()) - 1);
    state.counters["steps"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["worst_after_1s_ms"] = *std::max_element(afterFirst, ms.end());
    state.counters["over_2x_after_1s"] =
        static_cast<double>(std::count_if(afterFirst, ms.end(), [median](double t) { return t > 2.0 * median; }));
    state.counters["median_us_per_drop"] = median * 1000.0 / drops;
    const waterbench::PoolFigures f = scene.figures();
    state.counters["mean_speed"] = f.meanSpeed;
    state.counters["max_speed"] = f.maxSpeed;
    state.counters["flipping"] = f.flipping;
    state.counters["density_ratio"] = f.densityRatio;
    state.counters["height"] = f.height;
    state.counters["height_per_1000"] = f.height * 1000.0 / drops;
    state.counters["surface_std_radii"] = f.surfaceStd / waterbench::BoxScene::kRadius;
    state.counters["outside"] = f.outside;
    state.counters["in_solid"] = f.inSolid;
}

// When the water stopped coming down, moving and waking, in seconds after the pour; -1
// where it was still going on at the last step noted.
class RestClock {
public:
    void note(const waterbench::BoxScene& scene, int drops) {
        const float t = scene.clock() - scene.pourSeconds();
        const auto m = scene.motion();
        m_above = m.abovePool > 0;
        m_moving = !m.atRest();
        m_awake = scene.kit->lastRestingCount() < static_cast<std::size_t>(drops);
        if (m_above) m_lastAbove = t;
        if (m_moving) m_lastMoving = t;
        if (m_awake) m_lastAwake = t;
    }
    void report(benchmark::State& state) const {
        state.counters["last_into_pool_s"] = m_above ? -1.0 : m_lastAbove;
        state.counters["at_rest_from_s"] = m_moving ? -1.0 : m_lastMoving;
        state.counters["asleep_from_s"] = m_awake ? -1.0 : m_lastAwake;
    }

private:
    float m_lastAbove = 0.0f, m_lastMoving = 0.0f, m_lastAwake = 0.0f;
    bool m_above = true, m_moving = true, m_awake = true;
};

void BM_WaterStep(benchmark::State& state) {
    const auto drops = static_cast<int>(state.range(0));
    for (auto _ : state) {
        waterbench::BoxScene scene(drops);
        std::vector<double> ms;
        const float until = scene.pourSeconds() + 10.0f;
        ms.reserve(static_cast<std::size_t>(until * 60.0f) + 2);
        double total = 0.0;
        RestClock rest;
        while (scene.clock() < until) {
            const double s = scene.step();
            total += s;
            ms.push_back(s * 1000.0);
            rest.note(scene, drops);
        }
        state.SetIterationTime(total / static_cast<double>(ms.size()));
        report(state, scene, ms, drops);
        // Untimed, on to 20 s after the pour.
        while (scene.clock() < scene.pourSeconds() + 20.0f) {
            scene.step();
            rest.note(scene, drops);
        }
        rest.report(state);
    }
}
BENCHMARK(BM_WaterStep)->Arg(200)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WaterStepTurning(benchmark::State& state) {
    using namespace Mivo::platform::physics;
    const auto drops = static_cast<int>(state.range(0));
    for (auto _ : state) {
        waterbench::BoxScene scene(drops);
        PhysicsBody paddle = scene.world.createBody(BodyDesc::of(BodyType::Kinematic, {2.0f, 1.2f}, 0.0f));
        paddle.addCollider(ColliderDesc::box(1.5f, 0.1f));
        paddle.setAngularVelocity(1.0f);
        std::vector<double> ms;
        const float until = scene.pourSeconds() + 10.0f;
        double total = 0.0;
        while (scene.clock() < until) {
            const double s = scene.step();
            total += s;
            ms.push_back(s * 1000.0);
        }
        state.SetIterationTime(total / static_cast<double>(ms.size()));
        report(state, scene, ms, drops);
    }
}
BENCHMARK(BM_WaterStepTurning)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
