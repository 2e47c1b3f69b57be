#pragma once

#include <string>

#include <mivo/platform/scene/Engine.h>
#include "tests/support/TestServices.h"

namespace testsupport {

// Fake services and an engine with the widgets and the user interface, on a
// 720 x 1280 screen (the reference size, so layout is 1:1). Scenes are set in
// the fixture's resources with `setScene`.
class EngineFixture : public ServicesFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a scene file under its name and the build list in order of calls.
    void setScene(const std::string& name, const std::string& json);
    // Runs frames of `seconds` each.
    void frames(int count, double seconds = 1.0 / 60.0);
    // Presses and releases the pointer at a point, over two frames.
    void clickAt(Mivo::platform::scene::Vec2 point);
    // Clicks the centre of a named object.
    void click(const std::string& name);

    std::unique_ptr<Mivo::platform::scene::Engine> m_engine;
    std::vector<std::string> m_buildList;
};

}  // namespace testsupport
