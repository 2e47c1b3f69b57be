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
// where that had not come by then; and how long after the last drop came down the water
// was at rest, and after that every drop asleep.
// BM_WaterStepTurning adds a platform turning in the pool, as a level's would.
// BM_WaterSplash drops a column of water onto a resting pool and compares the fastest drop
// it throws up with the speed it struck at.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    state.counters["escaped"] = f.leftWorld;
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// When the water stopped coming down, moving and waking, in seconds after the pour; -1
// where it was still going on at the last step noted.
class RestClock {
public:
    void note(const waterbench::BoxScene& scene) {
        const float t = scene.clock() - scene.pourSeconds();
        const auto m = scene.motion();
        m_above = m.abovePool > 0;
        m_moving = !m.atRest();
        // Drops out of the world are out of play: every drop in play asleep is all.
        m_awake = scene.kit->lastRestingCount() < scene.kit->activeDrops().size() ||
                  scene.kit->countIn(Mivo::platform::water::DropState::Waiting) > 0;
        if (m_above) m_lastAbove = t;
        if (m_moving) m_lastMoving = t;
        if (m_awake) m_lastAwake = t;
    }
    void report(benchmark::State& state) const {
        state.counters["last_into_pool_s"] = m_above ? -1.0 : m_lastAbove;
        state.counters["at_rest_from_s"] = m_moving ? -1.0 : m_lastMoving;
        state.counters["asleep_from_s"] = m_awake ? -1.0 : m_lastAwake;
        // At rest this long after the last drop came down into the pool; asleep this long
        // after coming to rest.
        state.counters["rest_after_landing_s"] = m_above || m_moving ? -1.0 : m_lastMoving - m_lastAbove;
        state.counters["asleep_after_rest_s"] = m_moving || m_awake ? -1.0 : m_lastAwake - m_lastMoving;
    }
    bool asleep() const { return !m_awake; }

private:
    float m_lastAbove = 0.0f, m_lastMoving = 0.0f, m_lastAwake = 0.0f;
    bool m_above = true, m_moving = true, m_awake = true;
};

// The arguments: the drops, the workers that step the fluid, and whether the box has a
// ceiling (1) or not (0: what a splash throws over the walls falls out of the world).
// `settled_ms` is the median step of the second after 20 s past the pour; the `_end` figures tell
// how the water lies after it, and `escaped` how many drops left the world.
void BM_WaterStep(benchmark::State& state) {
    const auto drops = static_cast<int>(state.range(0));
    Mivo::platform::water::WaterSettings settings;
    settings.workers = static_cast<int>(state.range(1));
    const bool ceiling = state.range(2) != 0;
    for (auto _ : state) {
        waterbench::BoxScene scene(drops, settings, ceiling);
        std::vector<double> ms;
        const float until = scene.pourSeconds() + 10.0f;
        ms.reserve(static_cast<std::size_t>(until * 60.0f) + 2);
        double total = 0.0;
        RestClock rest;
        while (scene.clock() < until) {
            const double s = scene.step();
            total += s;
            ms.push_back(s * 1000.0);
            rest.note(scene);
        }
        state.SetIterationTime(total / static_cast<double>(ms.size()));
        report(state, scene, ms, drops);
        // Untimed, on to 20 s after the pour; then a second of settled steps, timed.
        while (scene.clock() < scene.pourSeconds() + 20.0f) {
            scene.step();
            rest.note(scene);
        }
        rest.report(state);
        std::vector<double> settled;
        while (scene.clock() < scene.pourSeconds() + 21.0f) settled.push_back(scene.step() * 1000.0);
        state.counters["settled_ms"] = medianOf(settled);
        state.counters["asleep"] = static_cast<double>(scene.kit->lastRestingCount());
        // How the water lies at the end, 21 s after the pour.
        const waterbench::PoolFigures end = scene.figures();
        state.counters["flipping_end"] = end.flipping;
        state.counters["in_solid_end"] = end.inSolid;
        state.counters["height_end"] = end.height;
        state.counters["density_ratio_end"] = end.densityRatio;
        state.counters["escaped"] = scene.kit->leftWorldCount();
    }
}
// Drops, workers (0: the default for the store on this machine), ceiling.
BENCHMARK(BM_WaterStep)
    ->ArgsProduct({{200, 1000, 3000, 10000}, {1, 2, 4}, {0, 1}})
    ->ArgNames({"drops", "workers", "ceiling"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The whole store let go at once, as a block as wide as the closed box, onto its floor: it
// falls, strikes and sloshes, every drop moving and in play from the first step; the first
// 10 s are timed. The arguments: the drops and the workers.
void BM_WaterBlock(benchmark::State& state) {
    const auto drops = static_cast<int>(state.range(0));
    Mivo::platform::water::WaterSettings settings;
    settings.workers = static_cast<int>(state.range(1));
    for (auto _ : state) {
        waterbench::BoxScene scene(drops, settings);
        settings.storeSize = drops;
        settings.releaseWidth = 9.6f;
        settings.spawnerPosition = {0.0f, 0.3f};
        settings.launchVelocity = {0.0f, 0.0f};
        scene.kit->configure(settings);
        scene.kit->fullRelease();
        std::vector<double> ms;
        double total = 0.0;
        for (int i = 0; i < 10 * 60; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            scene.world.step();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            total += s;
            ms.push_back(s * 1000.0);
        }
        state.SetIterationTime(total / static_cast<double>(ms.size()));
        state.counters["median_ms"] = medianOf(ms);
        state.counters["mean_speed"] = scene.motion().meanSpeed;
    }
}
BENCHMARK(BM_WaterBlock)
    ->ArgsProduct({{3000, 10000}, {1, 2, 4}})
    ->ArgNames({"drops", "workers"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A splash: a column of water 0.8 wide and 2 tall, launched straight down at the given
// speed (units per second) from just above a resting pool of 2000 drops (a closed box 10
// wide and 40 high, nothing else in it), strikes it. The counters give the speed it struck
// at (the fastest drop of the column while still above the surface), the fastest upward
// speed of any drop until 4 s after the release, the one over the other, and when (after
// the column's front struck) the fastest rose. A real splash throws its fastest drops up at
// a fraction of the speed of the water that struck; more would be energy the fluid made.
void BM_WaterSplash(benchmark::State& state) {
    using namespace Mivo::platform::physics;
    const auto speed = static_cast<float>(state.range(0));
    constexpr int kPool = 2000, kColumn = 75, kBlocks = 12;
    constexpr float kBlockWidth = 0.8f;
    for (auto _ : state) {
        PhysicsWorld world;
        std::vector<PhysicsBody> walls;
        auto wall = [&](Vec2 centre, float halfW, float halfH) {
            walls.push_back(world.createBody(BodyDesc::staticAt(centre, 0.0f)));
            walls.back().addCollider(ColliderDesc::box(halfW, halfH));
        };
        wall({0.0f, -0.25f}, 5.5f, 0.25f);
        wall({0.0f, 40.25f}, 5.5f, 0.25f);
        wall({-5.25f, 20.0f}, 0.25f, 20.5f);
        wall({5.25f, 20.0f}, 0.25f, 20.5f);
        Mivo::platform::water::WaterSettings settings;
        settings.storeSize = kPool + kColumn;
        settings.releaseWidth = kBlockWidth;
        settings.launchVelocity = {0.0f, 0.0f};
        Mivo::platform::water::WaterKit kit(world, settings);
        // The pool: blocks side by side across the box, settled for 8 s.
        for (int i = 0; i < kBlocks; ++i) {
            kit.setSpawnerPosition({-5.0f + kBlockWidth * (static_cast<float>(i) + 0.75f), 0.1f});
            kit.setDefaultDropCount(i < kBlocks - 1 ? kPool / kBlocks : kPool - (kBlocks - 1) * (kPool / kBlocks));
            kit.fullRelease();
        }
        double total = 0.0;
        int steps = 0;
        for (int i = 0; i < 8 * 60; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            world.step();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++steps;
        }
        float surface = 0.0f;
        for (auto d : kit.activeDrops()) surface = std::max(surface, kit.position(d).y);
        kit.setDefaultDropCount(kColumn);
        kit.setSpawnerPosition({0.0f, surface + 0.4f});
        kit.setLaunchVelocity({0.0f, -speed});
        kit.fullRelease();
        double impact = 0.0, fastestUp = 0.0, whenUp = 0.0;
        int firstStrike = 0;
        bool struck = false;
        for (int i = 0; i < 4 * 60; ++i) {
            world.step();
            // The column's drops strike as they come down to the surface.
            double lowestColumn = 1e9;
            for (int d = kPool; d < kPool + kColumn; ++d) {
                const auto drop = static_cast<Mivo::platform::water::DropId>(d);
                const Vec2 p = kit.position(drop);
                lowestColumn = std::min(lowestColumn, static_cast<double>(p.y));
                if (p.y > surface) impact = std::max(impact, static_cast<double>(-kit.velocity(drop).y));
            }
            if (!struck) {
                struck = lowestColumn < surface + 0.1;
                firstStrike = i;
                continue;
            }
            for (auto d : kit.activeDrops()) {
                const double up = kit.velocity(d).y;
                if (up > fastestUp) {
                    fastestUp = up;
                    whenUp = (i - firstStrike) / 60.0;
                }
            }
        }
        state.SetIterationTime(total / steps);
        state.counters["pool_height"] = surface;
        state.counters["impact_speed"] = impact;
        state.counters["fastest_up"] = fastestUp;
        state.counters["up_over_impact"] = impact > 0.0 ? fastestUp / impact : 0.0;
        state.counters["up_after_s"] = whenUp;
    }
}
BENCHMARK(BM_WaterSplash)->Arg(10)->Arg(15)->Arg(20)->Arg(25)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
