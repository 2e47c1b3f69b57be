// The levels headless, everything but drawing:
//   BM_LevelFrame/N         one frame of level N with all its drops let go at once (held for no
//                           time, so the water misses the tree and keeps flowing); every frame of
//                           the first five seconds after the release is timed; the counters give
//                           the median and the worst frame. The heaviest level is the slowest.
//   BM_LevelReleaseToWin    a whole level from the release to the win (its 80th drop), played at
//                           a winning hold time found first; the counter gives game time over
//                           wall time (how many times faster than real time)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "HeaviestLevel.h"
#include "LevelPlay.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/SoftwareTarget.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace {

void BM_LevelFrame(benchmark::State& state) {
    solve::wireQuietServices();
    const auto level = static_cast<int>(state.range(0));
    solve::LevelPlayer player(level);
    player.hold(0);
    player.release();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        player.frame();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    const auto worst = std::max_element(ms.begin(), ms.end());
    state.counters["worst_frame"] = static_cast<double>(worst - ms.begin());
    std::sort(ms.begin(), ms.end());
    state.counters["drops"] = benchlevel::storeOf(player);
    state.counters["in_play_at_end"] = player.flowing();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}
BENCHMARK(BM_LevelFrame)->DenseRange(1, 10)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first hold time on a 0.1 s grid that wins the level (0 when none does).
double winningHold(int level) {
    for (int i = 0; i <= 60; ++i) {
        if (solve::LevelPlayer::play(level, i * 0.1, 15.0).won) return i * 0.1;
    }
    return 0;
}

void BM_LevelReleaseToWin(benchmark::State& state) {
    solve::wireQuietServices();
    const auto level = static_cast<int>(state.range(0));
    const double hold = winningHold(level);
    double game = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        solve::LevelPlayer player(level);
        player.hold(hold);
        player.release();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        while (!player.won() && frames < 60 * 30) {
            player.frame();
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += frames / 60.0;
        if (!player.won()) state.SkipWithError("the level was not won");
    }
    state.counters["hold_s"] = hold;
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_LevelReleaseToWin)->DenseRange(1, 10)->Iterations(5)->Unit(benchmark::kMillisecond);

// The rows of scripts/bench: the heaviest level (HeaviestLevel.h) with its water flowing.

// Everything but drawing.
void BM_HeaviestLevelFrame(benchmark::State& state) {
    solve::wireQuietServices();
    solve::LevelPlayer player(benchlevel::heaviestLevel());
    player.hold(0);
    player.release();
    for (auto _ : state) player.frame();
    state.counters["level"] = benchlevel::heaviestLevel();
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond);

// The same frame drawn at 540 x 960 by the software renderer: at the screen's size (/1), as
// a window on that renderer draws, and at twice it (/2), as pictures are drawn.
void BM_HeaviestLevelDrawnFrame(benchmark::State& state) {
    solve::wireQuietServices();
    solve::LevelPlayer player(benchlevel::heaviestLevel());
    player.hold(0);
    player.release();
    Mivo::platform::render::FontSet fonts(Mivo::platform::services().config);
    Mivo::platform::render::SoftwareTarget target(540, 960, fonts, static_cast<int>(state.range(0)));
    player.engine().setScreenSize(540, 960);
    for (auto _ : state) {
        player.frame();
        target.draw(player.engine());
    }
    state.counters["level"] = benchlevel::heaviestLevel();
}
BENCHMARK(BM_HeaviestLevelDrawnFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Drawing alone, the water still.
void BM_HeaviestLevelDraw(benchmark::State& state) {
    solve::wireQuietServices();
    solve::LevelPlayer player(benchlevel::heaviestLevel());
    player.hold(0);
    player.release();
    for (int i = 0; i < 60; ++i) player.frame();
    Mivo::platform::render::FontSet fonts(Mivo::platform::services().config);
    Mivo::platform::render::SoftwareTarget target(540, 960, fonts, static_cast<int>(state.range(0)));
    player.engine().setScreenSize(540, 960);
    for (auto _ : state) target.draw(player.engine());
}
BENCHMARK(BM_HeaviestLevelDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One second of the heaviest level's game time (60 frames) after the release.
void BM_LevelSimulationSecond(benchmark::State& state) {
    solve::wireQuietServices();
    solve::LevelPlayer player(benchlevel::heaviestLevel());
    player.hold(0);
    player.release();
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) player.frame();
    }
}
BENCHMARK(BM_LevelSimulationSecond)->Unit(benchmark::kMillisecond);

}  // namespace
