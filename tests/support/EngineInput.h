#pragma once

#include <string>

#include <mivo/platform/scene/Engine.h>

namespace testsupport {

// Input as the window sends it, for tests that drive an engine of their own.

// Runs `count` frames of `seconds` each, with no input.
void runFrames(Mivo::platform::scene::Engine& engine, int count, double seconds = 1.0 / 60.0);
// Presses the pointer at a screen point and releases it, over two frames.
void clickAt(Mivo::platform::scene::Engine& engine, Mivo::platform::scene::Vec2 point);
// Clicks the centre of a named object; a test failure when it is not on the screen.
void clickNamed(Mivo::platform::scene::Engine& engine, const std::string& name);

}  // namespace testsupport
