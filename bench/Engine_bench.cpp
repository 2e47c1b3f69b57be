// The frame loop: an empty frame, a frame of the menu scene (headless), drawing
// the menu with the software renderer, and loading the menu scene.
#include <benchmark/benchmark.h>

#include "game/GameSetup.h"
#include "platform/core/EmbeddedResources.h"
#include "platform/core/Services.h"
#include "platform/render/FontSet.h"
#include "platform/render/SoftwareTarget.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace {

// Discards each line but makes the compiler treat it as used, so the work of building it stays in
// the timing.
class QuietSink final : public platform::LogSink {
public:
    void write(platform::LogLevel, std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

void wireQuiet() {
    platform::Services s;
    s.log = std::make_shared<QuietSink>();
    s.resources = std::make_shared<platform::EmbeddedResources>(platform::embeddedResourceTable());
    platform::wire(std::move(s));
}

// Measures the loop's own cost, with no scene objects and only the UI system added.
void BM_EmptyFrame(benchmark::State& state) {
    wireQuiet();
    auto resources = std::make_shared<platform::MapResources>();
    resources->set("scenes/Empty", R"({"objects": []})");
    // Replaces the embedded resources that wireQuiet has just wired, so it must come after that
    // call and before the engine loads its scene.
    platform::services().resources = resources;
    platform::scene::Engine engine;
    engine.setBuildList({"Empty"});
    engine.addSystem(std::make_shared<platform::ui::UiSystem>());
    engine.start();
    for (auto _ : state) {
        engine.input().beginFrame();
        engine.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_EmptyFrame);

// Loads the menu and runs one frame, so that first-frame work falls outside the timed loops.
void startMenu(platform::scene::Engine& engine) {
    game::setUpEngine(engine);
    engine.setScreenSize(540, 960);
    engine.loadSceneNow("Menu");
    engine.frame(1.0 / 60.0);
}

// Input is begun anew before each frame, as in the empty-frame benchmark, so the two differ by the
// menu's cost.
void BM_MenuFrame(benchmark::State& state) {
    wireQuiet();
    platform::scene::Engine engine;
    startMenu(engine);
    for (auto _ : state) {
        engine.input().beginFrame();
        engine.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_MenuFrame);

// The engine does not step inside the loop: the same menu state is drawn each time, and only
// drawing is timed.
void BM_MenuDrawSoftware(benchmark::State& state) {
    wireQuiet();
    platform::scene::Engine engine;
    startMenu(engine);
    platform::render::FontSet fonts(platform::services().config);
    platform::render::SoftwareTarget target(540, 960, fonts);
    for (auto _ : state) target.draw(engine);
}
BENCHMARK(BM_MenuDrawSoftware)->Unit(benchmark::kMillisecond);

// startMenu has loaded the scene once already, so this times loading it again over a menu that is
// present, not a first load.
void BM_LoadMenuScene(benchmark::State& state) {
    wireQuiet();
    platform::scene::Engine engine;
    startMenu(engine);
    for (auto _ : state) engine.loadSceneNow("Menu");
}
BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMicrosecond);

}  // namespace
