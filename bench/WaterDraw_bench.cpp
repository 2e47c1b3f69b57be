// What drawing the water costs in a level: the water of the level with the most drops (the
// most platforms breaking ties) drawn by the software renderer at 540 x 960, as the headless
// game draws it (the canvas at twice the screen's size): the surface built from the drops
// and laid over the frame, nothing else. Timed with the water flowing, one second after the
// release, and at rest after a miss.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "HeaviestLevel.h"
#include "LevelPlay.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/SdlCanvas.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace {

constexpr int kWidth = 540, kHeight = 960, kSupersample = 2;

// The heaviest level, played from a release with no hold (the water misses the tree and
// keeps flowing) for a number of frames, at the drawn screen's size.
void playAfterRelease(solve::LevelPlayer& player, int frames) {
    player.engine().setScreenSize(kWidth, kHeight);
    player.hold(0);
    player.release();
    for (int i = 0; i < frames; ++i) player.frame();
}

void drawWater(benchmark::State& state, int framesAfterRelease) {
    solve::wireQuietServices();
    solve::LevelPlayer player(benchlevel::heaviestLevel());
    playAfterRelease(player, framesAfterRelease);
    auto* water = Mivo::platform::world::WaterSpawner::instance();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth * kSupersample, kHeight * kSupersample, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        Mivo::platform::render::FontSet fonts(Mivo::platform::services().config);
        Mivo::platform::render::SdlCanvas canvas(renderer, fonts);
        Mivo::platform::scene::DrawContext context{canvas, player.engine().camera(), kWidth, kHeight};
        for (auto _ : state) {
            canvas.beginFrame(kWidth, kHeight, static_cast<float>(kSupersample));
            water->draw(context);
            SDL_RenderFlush(renderer);
            canvas.endFrame();
        }
        state.counters["level"] = benchlevel::heaviestLevel();
        state.counters["drops"] = static_cast<double>(water->kit()->activeDrops().size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// The surface alone (the layer built from the drops, not yet laid over the frame).
void surfaceOnly(benchmark::State& state, int framesAfterRelease) {
    solve::wireQuietServices();
    solve::LevelPlayer player(benchlevel::heaviestLevel());
    playAfterRelease(player, framesAfterRelease);
    auto* water = Mivo::platform::world::WaterSpawner::instance();
    const auto& camera = player.engine().camera();
    const float ppu = camera.pixelsPerUnit(kHeight);
    Mivo::platform::water::WaterView view;
    view.worldMin = {camera.center.x - 0.5f * kWidth / ppu, camera.center.y - 0.5f * kHeight / ppu};
    view.worldMax = {camera.center.x + 0.5f * kWidth / ppu, camera.center.y + 0.5f * kHeight / ppu};
    view.width = kWidth;
    view.height = kHeight;
    for (auto _ : state) benchmark::DoNotOptimize(water->surface().render(*water->kit(), view).data());
}
void BM_WaterSurfaceFlowing(benchmark::State& state) { surfaceOnly(state, 60); }
BENCHMARK(BM_WaterSurfaceFlowing)->Unit(benchmark::kMillisecond);
void BM_WaterSurfaceAtRest(benchmark::State& state) { surfaceOnly(state, 12 * 60); }
BENCHMARK(BM_WaterSurfaceAtRest)->Unit(benchmark::kMillisecond);

void BM_WaterDrawFlowing(benchmark::State& state) { drawWater(state, 60); }
BENCHMARK(BM_WaterDrawFlowing)->Unit(benchmark::kMillisecond);

void BM_WaterDrawAtRest(benchmark::State& state) { drawWater(state, 12 * 60); }
BENCHMARK(BM_WaterDrawAtRest)->Unit(benchmark::kMillisecond);

}  // namespace
