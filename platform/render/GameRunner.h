#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/scene/InputScript.h"

namespace platform::scene {
class Engine;
}

namespace platform::render {

// What a window draws with. Auto takes the accelerated renderer unless its GL driver
// rasterises on the CPU, where SDL's software renderer is the faster.
enum class Renderer { Auto, Accelerated, Software };

struct RunOptions {
    // No window: frames step at a fixed 1/60 s as fast as they can, and nothing
    // is drawn but the screenshots asked for.
    bool headless = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;       // stop once this much game time has passed
    std::optional<std::string> screenshot;  // a PNG of the last frame, at the screen's size
    int width = 540;   // the window (or the headless screen), in pixels
    int height = 960;
    Renderer renderer = Renderer::Auto;
    scene::InputScript script;
    std::string title = "Thirsty Tree";
};

// Exit codes of runGame.
inline constexpr int kExitOk = 0;
inline constexpr int kExitScreenshotFailed = 1;
inline constexpr int kExitNoDisplay = 3;
// An action of the input script found nothing to act on (a button not on the screen).
inline constexpr int kExitInputFailed = 4;

// Runs a set-up engine with the services the app wired: starts the engine on build
// index 0 and runs frames until the app quits or the frames or seconds are over;
// then writes the screenshot. The wired app control (a HeadlessAppControl, or the
// window's DesktopAppControl) is told the screen's size and serves quitting and
// screen captures; the overlays are whatever the app wired (a WidgetOverlayHost on
// the engine, for ads drawn in the game's frames). It rewires nothing.
//
// In a window, frames follow the display's rate (vsync, or a sleep to the
// display's refresh rate when the renderer has none): never a busy loop. The
// scene is drawn at twice the window's size and filtered down, for smooth edges.
int runGame(scene::Engine& engine, RunOptions options);

// Draws the engine's current state with the software renderer (no display
// needed) and writes it as a PNG of width x height pixels times `scale`.
bool renderToPng(scene::Engine& engine, int width, int height, int scale, const std::string& file);

}  // namespace platform::render
