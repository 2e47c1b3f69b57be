// Long texts: laying one out into a box with the real fonts, and the menu's first
// picture when the table's "appname" cell is very long. Either costs what one box of
// lines costs, however long the text; peak_rss_MB is the process's peak so far (run one
// benchmark at a time to read it for that one).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "bench/NullSink.h"
#include "game/GameSetup.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/LineBreaking.h>
#include <mivo/platform/render/SoftwareTarget.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Text.h>
#include "sdk/testing/ResetProcessState.h"

namespace {

// The embedded resources, with some names given other texts.
class TableOverrides final : public Mivo::platform::ResourceSource {
public:
    TableOverrides() : m_embedded(Mivo::platform::embeddedResourceTable()) {}
    std::optional<std::string> load(std::string_view name) const override {
        if (auto own = m_own.load(name)) return own;
        return m_embedded.load(name);
    }
    void set(const std::string& name, std::string text) { m_own.set(name, std::move(text)); }

private:
    Mivo::platform::EmbeddedResources m_embedded;
    Mivo::platform::MapResources m_own;
};

double textBenchPeakRss() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Words of English, to `bytes`.
std::string textBenchWords(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) text += "water the thirsty tree ";
    text.resize(bytes);
    return text;
}

// One text into the menu title's box (480 x 120 at 56 px on a 540 x 960 screen).
void BM_FitLongText(benchmark::State& state) {
    Mivo::platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    Mivo::platform::wire(std::move(s));
    Mivo::platform::render::FontSet fonts(Mivo::platform::services().config);
    const std::string text = textBenchWords(static_cast<std::size_t>(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto fitted = Mivo::platform::render::fitText(
            text, 480, 120, 56, [&](const std::string& piece, int px) { return fonts.measure(piece, px, true); },
            [&](int px) { return fonts.lineHeight(px, true); });
        lines = fitted.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["peak_rss_MB"] = textBenchPeakRss();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FitLongText)->Arg(1 << 10)->Arg(64 << 10)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// From the start of the SDK's texts to the menu's first picture, with "appname" (the
// title) a cell of this many bytes in the game's table.
void BM_MenuFirstPictureWithALongTitle(benchmark::State& state) {
    auto resources = std::make_shared<TableOverrides>();
    const std::string shipped = resources->load("localizations/string").value_or("");
    resources->set("localizations/string", shipped + "\nappname|" + textBenchWords(static_cast<std::size_t>(state.range(0))) + "\n");
    Mivo::platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    s.resources = resources;
    Mivo::platform::wire(std::move(s));
    Mivo::platform::render::FontSet fonts(Mivo::platform::services().config);
    for (auto _ : state) {
        Mivo::testing::resetProcessState();
        Mivo::platform::scene::Engine engine;
        game::setUpEngine(engine);
        engine.setScreenSize(540, 960);
        engine.loadSceneNow("Menu");
        engine.frame(1.0 / 60.0);
        Mivo::platform::render::SoftwareTarget target(540, 960, fonts, 1);
        target.draw(engine);
    }
    state.counters["peak_rss_MB"] = textBenchPeakRss();
}
BENCHMARK(BM_MenuFirstPictureWithALongTitle)->Arg(100)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// A frame of the menu drawn again and again with its title set to a text of this many
// bytes (not through the table, which would cut it): what each frame costs once laid out.
void BM_MenuFrameWithALongTitle(benchmark::State& state) {
    Mivo::platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    s.resources = std::make_shared<TableOverrides>();
    Mivo::platform::wire(std::move(s));
    Mivo::testing::resetProcessState();
    Mivo::platform::render::FontSet fonts(Mivo::platform::services().config);
    Mivo::platform::scene::Engine engine;
    game::setUpEngine(engine);
    engine.setScreenSize(540, 960);
    engine.loadSceneNow("Menu");
    engine.frame(1.0 / 60.0);
    if (auto* title = engine.find("Title")) {
        title->getComponent<Mivo::platform::ui::Text>()->setText(textBenchWords(static_cast<std::size_t>(state.range(0))));
    }
    Mivo::platform::render::SoftwareTarget target(540, 960, fonts, 1);
    for (auto _ : state) target.draw(engine);
    state.counters["peak_rss_MB"] = textBenchPeakRss();
}
BENCHMARK(BM_MenuFrameWithALongTitle)->Arg(100)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
