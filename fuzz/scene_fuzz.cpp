// A scene file (resources/scenes/*.json): read, checked for its shape, and loaded with
// the game's components, each checking its own settings. A faulty file is refused with
// a line and the scene in use stays; nothing crashes.
#include <memory>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "game/GameSetup.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneFile.h>

namespace {

// Keeps the refusal lines of a load: the engine names why it refused a file.
class RefusalSink final : public Mivo::platform::LogSink {
public:
    void write(Mivo::platform::LogLevel level, std::string_view line) override {
        if (level == Mivo::platform::LogLevel::Error && line.starts_with(kRefused) && line.size() > kRefused.size())
            ++refusals;
    }
    static constexpr std::string_view kRefused = "scene \"Fuzz\" cannot be loaded: ";
    int refusals = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzzsupport::asText(data, size));
    auto resources = std::make_shared<Mivo::platform::MapResources>();
    resources->set("scenes/build", R"({"scenes": ["Fuzz"]})");
    resources->set("scenes/Fuzz", text);
    fuzzsupport::wireFresh(resources);
    auto sink = std::make_shared<RefusalSink>();
    Mivo::platform::services().log = sink;
    Mivo::platform::services().device.dataFolder = fuzzsupport::scratchFolder();

    // The build list's reader is the scene's JSON reader (which the load below runs) and
    // then looks for "scenes": only a text that could name it gets that far.
    std::string error;
    if (text.find("scenes") != std::string::npos || text.find('\\') != std::string::npos) {
        if (!Mivo::platform::scene::parseBuildList(text, &error)) FUZZ_CHECK(!error.empty());
    }

    // The load reads the file (SceneDescription::parse) and builds it; a refusal says why.
    Mivo::platform::scene::Engine engine;
    game::setUpEngine(engine);
    const bool loaded = engine.loadSceneNow("Fuzz");
    FUZZ_CHECK(loaded || sink->refusals > 0);
    if (loaded) {
        // A few frames of whatever the file made.
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60.0);
    }
    return 0;
}
