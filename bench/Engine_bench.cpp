// The frame loop: an empty frame, a frame of the menu scene (headless), drawing
// the menu with the software renderer, and loading the menu scene.
#include <benchmark/benchmark.h>

#include "game/GameSetup.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/SoftwareTarget.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/UiSystem.h>

namespace {

// Times single parts of the engine's work, each benchmark with its own engine and with log lines
// thrown away so that output costs stay out of the figures. Each one wires the process-wide
// services before it makes the engine, and does its setup outside the timed loop. The menu
// benchmarks share one start-up, then repeat just the step they measure.
class QuietSink final : public Mivo::platform::LogSink {
public:
    void write(Mivo::platform::LogLevel, std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

void wireQuiet() {
    Mivo::platform::Services s;
    s.log = std::make_shared<QuietSink>();
    s.resources = std::make_shared<Mivo::platform::EmbeddedResources>(Mivo::platform::embeddedResourceTable());
    Mivo::platform::wire(std::move(s));
}

void BM_EmptyFrame(benchmark::State& state) {
    wireQuiet();
    auto resources = std::make_shared<Mivo::platform::MapResources>();
    resources->set("scenes/Empty", R"({"objects": []})");
    // Replaces the embedded resources before the engine starts, so the scene it finds has no
    // objects and the figure is the loop's own cost plus the UI system's.
    Mivo::platform::services().resources = resources;
    Mivo::platform::scene::Engine engine;
    engine.setBuildList({"Empty"});
    engine.addSystem(std::make_shared<Mivo::platform::ui::UiSystem>());
    engine.start();
    for (auto _ : state) {
        engine.input().beginFrame();
        engine.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_EmptyFrame);

void startMenu(Mivo::platform::scene::Engine& engine) {
    game::setUpEngine(engine);
    engine.setScreenSize(540, 960);
    engine.loadSceneNow("Menu");
    // One untimed frame keeps first-frame work out of the measurements.
    engine.frame(1.0 / 60.0);
}

void BM_MenuFrame(benchmark::State& state) {
    wireQuiet();
    Mivo::platform::scene::Engine engine;
    startMenu(engine);
    for (auto _ : state) {
        engine.input().beginFrame();
        engine.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_MenuFrame);

void BM_MenuDrawSoftware(benchmark::State& state) {
    wireQuiet();
    Mivo::platform::scene::Engine engine;
    startMenu(engine);
    Mivo::platform::render::FontSet fonts(Mivo::platform::services().config);
    // Matches the screen size set in startMenu, so the layout fits the target.
    Mivo::platform::render::SoftwareTarget target(540, 960, fonts);
    for (auto _ : state) target.draw(engine);
}
BENCHMARK(BM_MenuDrawSoftware)->Unit(benchmark::kMillisecond);

void BM_LoadMenuScene(benchmark::State& state) {
    wireQuiet();
    Mivo::platform::scene::Engine engine;
    startMenu(engine);
    // Each pass loads the menu over the one already loaded, so replacing the old scene is timed
    // too.
    for (auto _ : state) engine.loadSceneNow("Menu");
}
BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMicrosecond);

}  // namespace
