#pragma once

#include <string>

#include "platform/scene/Engine.h"

namespace testsupport {

// Input as the window sends it, for tests that drive an engine of their own.

// Runs `count` frames of `seconds` each, with no input.
void runFrames(platform::scene::Engine& engine, int count, double seconds = 1.0 / 60.0);
// Presses the pointer at a screen point and releases it, over two frames.
void clickAt(platform::scene::Engine& engine, platform::scene::Vec2 point);
// Clicks the centre of a named object; a test failure when it is not on the screen.
void clickNamed(platform::scene::Engine& engine, const std::string& name);

}  // namespace testsupport
