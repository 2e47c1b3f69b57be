#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <mivo/platform/scene/InputScript.h>

namespace Mivo::platform::scene {
class Engine;
}

namespace Mivo::platform::render {

// What a window draws with. Both show the same picture; auto takes the accelerated
// renderer (vsync, the GPU puts the frame on the screen) unless its GL driver
// rasterises on the CPU, where SDL's software renderer does the same with less work.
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
// canvas draws the scene on the CPU at the window's size, shape edges blended by
// how much of each pixel they cover; the accelerated renderer shows that frame as
// one streaming texture. At the end of the run one line gives the frames drawn and
// what drawing and showing cost a frame ("window: N frames in ...").
int runGame(scene::Engine& engine, RunOptions options);

// Draws the engine's current state with the software renderer (no display
// needed) and writes it as a PNG of width x height pixels times `scale`.
bool renderToPng(scene::Engine& engine, int width, int height, int scale, const std::string& file);

}  // namespace Mivo::platform::render
