/*
 * Drives an engine frame by frame as a window would: each frame first opens a new input frame,
 * then takes pointer events, then runs the engine.
 */
#include "tests/support/EngineInput.h"

#include <gtest/gtest.h>

#include <mivo/platform/ui/UiSystem.h>

namespace testsupport {

void runFrames(Mivo::platform::scene::Engine& engine, int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        engine.input().beginFrame();
        engine.frame(seconds);
    }
}

void clickAt(Mivo::platform::scene::Engine& engine, Mivo::platform::scene::Vec2 point) {
    engine.input().beginFrame();
    engine.input().pointerEvent(true, point);
    engine.frame(1.0 / 60.0);
    // The release needs an input frame of its own, so that the engine sees the pointer down for
    // one whole frame.
    engine.input().beginFrame();
    engine.input().pointerEvent(false, point);
    engine.frame(1.0 / 60.0);
}

void clickNamed(Mivo::platform::scene::Engine& engine, const std::string& name) {
    auto at = Mivo::platform::ui::UiSystem::centerOf(engine, name);
    ASSERT_TRUE(at.has_value()) << "no object " << name << " on the screen";
    clickAt(engine, *at);
}

}  // namespace testsupport
