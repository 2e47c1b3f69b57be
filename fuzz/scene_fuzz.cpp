// A scene file (resources/scenes/*.json): read, checked for its shape, and loaded with
// the game's components, each checking its own settings. A faulty file is refused with
// a line and the scene in use stays; nothing crashes.
#include <memory>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "game/GameSetup.h"
#include "platform/core/Services.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzzsupport::asText(data, size));
    auto resources = std::make_shared<platform::MapResources>();
    resources->set("scenes/build", R"({"scenes": ["Fuzz"]})");
    resources->set("scenes/Fuzz", text);
    fuzzsupport::wireFresh(resources);
    platform::services().device.dataFolder = fuzzsupport::scratchFolder();

    std::string error;
    const bool parsed = platform::scene::SceneDescription::parse(text, &error).has_value();
    FUZZ_CHECK(parsed || !error.empty());
    (void)platform::scene::parseBuildList(text, &error);

    platform::scene::Engine engine;
    game::setUpEngine(engine);
    const bool loaded = engine.loadSceneNow("Fuzz");
    FUZZ_CHECK(parsed || !loaded);
    if (loaded) {
        // A few frames of whatever the file made.
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60.0);
    }
    return 0;
}
