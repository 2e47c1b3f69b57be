/*
 * Drives an engine frame by frame: beginFrame opens the input of a frame, pointer events follow,
 * and frame then lets the engine act on them.
 */
#include "tests/support/EngineInput.h"

#include <gtest/gtest.h>

#include "platform/ui/UiSystem.h"

namespace testsupport {

void runFrames(platform::scene::Engine& engine, int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        engine.input().beginFrame();
        engine.frame(seconds);
    }
}

void clickAt(platform::scene::Engine& engine, platform::scene::Vec2 point) {
    engine.input().beginFrame();
    engine.input().pointerEvent(true, point);
    engine.frame(1.0 / 60.0);
    engine.input().beginFrame();
    engine.input().pointerEvent(false, point);
    engine.frame(1.0 / 60.0);
}

void clickNamed(platform::scene::Engine& engine, const std::string& name) {
    auto at = platform::ui::UiSystem::centerOf(engine, name);
    // A failed ASSERT returns from this function only: no click is made, but the calling test goes
    // on.
    ASSERT_TRUE(at.has_value()) << "no object " << name << " on the screen";
    clickAt(engine, *at);
}

}  // namespace testsupport
