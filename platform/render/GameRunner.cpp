/*
 * Runs an engine frame by frame until the app quits or a frame or time limit is met, then gives
 * the result as an exit code. The headless path advances by a fixed step and draws only for
 * captures and the final screenshot. The window path measures real time and in each round gathers
 * input, steps the engine, draws, saves captures, shows the picture and waits out the display's
 * period. WindowDrawing hides from that loop which of two renderers is in use and can change over
 * during the run. Both paths give the app control and the engine the screen size before the engine
 * starts.
 */
#include <mivo/platform/render/GameRunner.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <mivo/platform/core/Services.h>
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/SdlCanvas.h>
#include <mivo/platform/render/SoftwareTarget.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/UiSystem.h>

namespace Mivo::platform::render {
namespace {

constexpr double kHeadlessFrame = scene::GameTime::kFixedStep;
// The longest step a window frame may pass to the engine: after a stall of 2 s the game moves on
// by 0.1 s, not by the whole gap.
constexpr double kMaxFrameTime = 0.1;

// Keys without an entry give nullopt, and the event loop drops them.
std::optional<scene::Key> keyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return scene::Key::Escape;
        case SDL_SCANCODE_AC_BACK: return scene::Key::Back;
        case SDL_SCANCODE_SPACE: return scene::Key::Space;
        case SDL_SCANCODE_RETURN: return scene::Key::Enter;
        case SDL_SCANCODE_LEFT: return scene::Key::Left;
        case SDL_SCANCODE_RIGHT: return scene::Key::Right;
        case SDL_SCANCODE_UP: return scene::Key::Up;
        case SDL_SCANCODE_DOWN: return scene::Key::Down;
        case SDL_SCANCODE_R: return scene::Key::R;
        default: return std::nullopt;
    }
}

scene::InputScript::Locator locator(scene::Engine& engine) {
    // The engine is captured by reference, so the locator must not outlive it.
    return [&engine](std::string_view name) { return ui::UiSystem::centerOf(engine, name); };
}

// Whichever limit is met first ends the run; with neither set, only quitting does. The small
// tolerance makes up for rounding in summed steps: with a limit of 1 s, a game time of
// 0.9999999995 already counts as reached.
bool limitReached(const RunOptions& o, std::int64_t frames, double gameTime) {
    if (o.frames && frames >= *o.frames) return true;
    if (o.seconds && gameTime + 1e-9 >= *o.seconds) return true;
    return false;
}

// The wired app control, which the runner keeps informed of the screen's size and whose
// quit and screen captures it serves; null, with a line, when it cannot.
std::shared_ptr<HeadlessAppControl> runnerAppControl() {
    auto app = std::dynamic_pointer_cast<HeadlessAppControl>(services().app);
    if (!app) log(LogLevel::Error, "the wired app control is not one the desktop's runner can serve");
    return app;
}

int runHeadless(scene::Engine& engine, RunOptions& o) {
    const auto app = runnerAppControl();
    if (!app) return kExitNoDisplay;
    app->setScreenSize(o.width, o.height);
    engine.setScreenSize(o.width, o.height);
    FontSet fonts(services().config);
    // An engine that does not start ends the run with kExitOk, before any frame or screenshot.
    if (!engine.start()) return kExitOk;
    std::unique_ptr<SoftwareTarget> target;
    // The target is made at the first request and kept, so a run without captures never pays for a
    // renderer. Each call draws the engine's current state anew.
    const auto drawTarget = [&]() -> SoftwareTarget* {
        if (!target) target = std::make_unique<SoftwareTarget>(o.width, o.height, fonts);
        if (!target->ok()) {
            log(LogLevel::Error, std::string("software renderer cannot start: ") + SDL_GetError());
            return nullptr;
        }
        target->draw(engine);
        return target.get();
    };
    std::int64_t frames = 0;
    while (!app->quitRequested() && !limitReached(o, frames, engine.time().gameTime())) {
        engine.input().beginFrame();
        // The script gets the time this frame will end at, one step ahead of the clock, so an
        // action due within the step is applied before the engine takes it. It must follow
        // beginFrame, which opens the input of the new frame.
        o.script.apply(engine, engine.time().gameTime() + kHeadlessFrame, locator(engine));
        engine.frame(kHeadlessFrame);
        ++frames;
        // Captures are collected after the step and so show its result. One that cannot be drawn
        // is skipped and the run goes on.
        for (const auto& c : app->takeCaptures()) {
            if (SoftwareTarget* t = drawTarget()) t->save(c.file, c.scale);
        }
    }
    // Drawn after the loop, so it shows the state left by the last step; with a limit of 0 frames
    // that is the state right after the start.
    if (o.screenshot) {
        SoftwareTarget* t = drawTarget();
        if (t == nullptr || !t->save(*o.screenshot, 1)) return kExitScreenshotFailed;
        log(LogLevel::Info, "screenshot " + *o.screenshot + " written after " + std::to_string(frames) + " frames");
    }
    return kExitOk;
}

// The GL driver's own name, when the window's renderer draws with OpenGL.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
    const std::string name = info.name;
    if (name != "opengl" && name != "opengles2") return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time through SDL, which spares a link to a GL library; a
    // failed lookup leaves the name empty. The call needs the GL context that SDL's renderer set
    // up.
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = glGetString ? glGetString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// A GL driver that rasterises on the CPU only adds work to the frame the canvas drew: a copy
// into a texture and a textured quad drawn on the CPU, where SDL's software renderer hands
// the window its surface as it is.
bool isCpuGl(const std::string& glName) {
    // A substring match is enough because drivers put further details around the name. An empty
    // name, as a renderer other than OpenGL gives, matches nothing and counts as not CPU-drawn.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"}) {
        if (glName.find(cpu) != std::string::npos) return true;
    }
    return false;
}

// What a window draws with. Either way the canvas writes the frame's pixels on the CPU at
// the window's size, edges smoothed by the canvas: SDL's software renderer draws straight
// into the window's own surface; the accelerated renderer gets the frame drawn into a
// surface of ours and uploaded as one streaming texture, shown with vsync. Drawing the
// scene as thousands of small GPU fills (at twice the size, filtered down) cost a GL
// driver on the CPU (llvmpipe) more than 100 ms a frame; one upload costs it about one.
struct WindowDrawing {
    // Borrowed: the caller destroys the window, after this struct has let go of its renderer.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // the window's surface, for the software renderer
    std::unique_ptr<SdlCanvas> canvas;
    std::unique_ptr<SoftwareTarget> frame;  // what the accelerated renderer shows
    SDL_Texture* texture = nullptr;
    bool vsync = false;
    std::string name;

    // The surface pointer doubles as the mode flag, so it must stay null while the accelerated
    // renderer is in use.
    bool software() const { return surface != nullptr; }
    ~WindowDrawing() { release(); }
    // The order follows dependence: the canvas draws through the renderer, and destroying a
    // renderer also frees its textures, so both go before it. The surface belongs to the window
    // and is just forgotten. Cleared pointers make a second call harmless.
    void release() {
        canvas.reset();
        frame.reset();
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        surface = nullptr;
    }
    bool openAccelerated() {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) return false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        // Vsync is a request that SDL may not grant, so the flag is read back from the renderer;
        // the loop's pacing depends on it.
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        name = info.name ? info.name : "?";
        return true;
    }
    // The window's surface changes with its size: the renderer over it is made anew.
    bool openSoftware() {
        // SDL does not allow a window's surface to be combined with a renderer on the same window,
        // so the accelerated one must be gone before the surface is asked for.
        release();
        surface = SDL_GetWindowSurface(window);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer == nullptr) {
            // Without a renderer the surface must not stay set, or software() would report a mode
            // that cannot draw.
            surface = nullptr;
            return false;
        }
        vsync = false;
        name = "software";
        return true;
    }
    // The accelerated renderer's frame and texture, at the output's size; false when
    // either cannot be made.
    bool sizeFrame(int w, int h, FontSet& fonts) {
        // Frame and texture are kept while the size holds, so the usual frame allocates nothing.
        // On a change both are replaced together, since show() copies one into the other and their
        // sizes must agree.
        if (frame && texture && frame->width() == w && frame->height() == h) return true;
        frame.reset();
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (texture == nullptr) return false;
        frame = std::make_unique<SoftwareTarget>(w, h, fonts, 1);
        return frame->ok();
    }
    // Draws the engine's frame where this window shows it.
    bool draw(scene::Engine& engine, int w, int h, FontSet& fonts) {
        if (software()) {
            // SDL replaces the window's surface after a resize and the old one becomes invalid.
            // Comparing the pointers first keeps the width and height from being read through a
            // stale pointer.
            if (surface != SDL_GetWindowSurface(window) || surface->w != w || surface->h != h) {
                if (!openSoftware()) return false;
            }
            // openSoftware drops the canvas through release(), so it is made again here for the
            // new renderer and surface.
            if (!canvas) canvas = std::make_unique<SdlCanvas>(renderer, fonts, surface);
            canvas->beginFrame(w, h, 1.0f);
            engine.draw(*canvas);
            // SDL queues draw calls; flushing puts them into the surface before endFrame runs and
            // before show() hands the surface to the window.
            SDL_RenderFlush(renderer);
            canvas->endFrame();
            return true;
        }
        if (!sizeFrame(w, h, fonts)) return false;
        frame->draw(engine);
        return true;
    }
    // Works on what the last draw() left, so it must come after it. In software mode the
    // renderer's pixels are read into the caller's buffer, which keeps its memory from one capture
    // to the next; a row is w * 4 bytes, four per ARGB pixel.
    bool save(const std::string& file, int scale, std::vector<std::uint32_t>& pixels) {
        if (!software()) return frame && frame->save(file, scale);
        const int w = surface->w, h = surface->h;
        pixels.resize(static_cast<std::size_t>(w * h));
        return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0 &&
               SoftwareTarget::writePng(pixels, w, h, 1, file);
    }
    void show() {
        if (software()) {
            SDL_UpdateWindowSurface(window);
            return;
        }
        // Relies on a draw() that succeeded, since sizeFrame can leave the frame null. The
        // surface's own pitch is passed because its rows may be longer than the visible pixels.
        const SDL_Surface* pixels = frame->surface();
        SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

// Opens video, window and renderer in that order, and each failure undoes what was opened before
// it and returns kExitNoDisplay.
int runWindow(scene::Engine& engine, RunOptions& o) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "watertree: no display available (%s); run with --headless\n", SDL_GetError());
        return kExitNoDisplay;
    }
    // Without a display SDL may still start a driver that shows nothing (offscreen,
    // dummy): that is no window for a player, unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER set to dummy the names match and the run goes on; the same driver
    // picked by SDL itself is refused.
    if ((driverName == "offscreen" || driverName == "dummy" || driverName == "evdev") &&
        (requested == nullptr || driverName != requested)) {
        std::fprintf(stderr, "watertree: no display available (only the %s video driver); run with --headless\n",
                     driverName.c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kExitNoDisplay;
    }
    const auto app = runnerAppControl();
    if (!app) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kExitNoDisplay;
    }
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                          o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "watertree: no window can be opened (%s); run with --headless\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kExitNoDisplay;
    }
    auto drawing = std::make_unique<WindowDrawing>();
    drawing->window = window;
    std::string why;
    bool opened = false;
    // Auto gives up an accelerated renderer whose GL driver draws on the CPU, while Accelerated
    // keeps it. If no accelerated renderer opens, even an explicit request for one ends at the
    // software renderer below.
    if (o.renderer != Renderer::Software && drawing->openAccelerated()) {
        const std::string gl = glRendererName(drawing->renderer);
        if (o.renderer == Renderer::Auto && isCpuGl(gl)) {
            why = " (the GL driver " + gl + " draws on the CPU: the software renderer is faster)";
            drawing->release();
        } else {
            opened = true;
            if (!gl.empty()) why = " (GL driver " + gl + ")";
        }
    }
    if (!opened) opened = drawing->openSoftware();
    if (!opened) {
        std::fprintf(stderr, "watertree: the window cannot be drawn on (%s); run with --headless\n", SDL_GetError());
        drawing.reset();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kExitNoDisplay;
    }
    log(LogLevel::Info, "window: video driver " + driverName + ", renderer " + drawing->name + why +
                            (drawing->vsync ? ", vsync" : ", paced by sleeping"));
    SDL_DisplayMode mode{};
    // A display that reports no rate is taken as 60 Hz, which also keeps the divisions by refresh
    // valid.
    const int refresh = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;

    FontSet fonts(services().config);
    // Gives the size in pixels, which on a high-density display is larger than the size in window
    // units. The mode is asked on each call because a fallback can change it during the run.
    const auto outputSize = [&](int& w, int& h) {
        if (drawing->software()) SDL_GetWindowSizeInPixels(window, &w, &h);
        else SDL_GetRendererOutputSize(drawing->renderer, &w, &h);
    };
    int ow = 0, oh = 0;
    outputSize(ow, oh);
    app->setScreenSize(ow, oh);
    engine.setScreenSize(ow, oh);

    int code = kExitOk;
    if (engine.start()) {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        std::int64_t frames = 0;
        std::vector<std::uint32_t> pixels;
        bool first = true;
        double drawSeconds = 0;
        double showSeconds = 0;  // with vsync, that includes waiting for the display
        std::int64_t late = 0;   // frames that came over half a display period late (scene loads too)
        while (!app->quitRequested() && !limitReached(o, frames, engine.time().gameTime())) {
            const Uint64 now = SDL_GetPerformanceCounter();
            // The first frame has no earlier one to measure from and takes one display period,
            // 16.7 ms at 60 Hz.
            double dt = first ? 1.0 / refresh : static_cast<double>(now - last) / freq;
            // Tested before the clamp, on the real gap: at 60 Hz a frame is late after 25 ms.
            if (!first && dt > 1.5 / refresh) ++late;
            first = false;
            last = now;
            dt = std::clamp(dt, 0.0, kMaxFrameTime);

            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            outputSize(ow, oh);
            // SDL gives pointer positions in window units, the engine works in pixels: a window
            // 540 wide with 1080 pixels has factor 2, so x = 100 becomes 200. A width of 0 falls
            // back to 1.
            const float toPixels = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
            scene::Input& input = engine.input();
            // Must come before the events are polled, so that they land in the new frame's input.
            input.beginFrame();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    // Quitting does not cut the round short: the frame is still stepped, drawn and
                    // shown.
                    case SDL_QUIT: app->quit(); break;
                    case SDL_KEYDOWN:
                    case SDL_KEYUP:
                        if (auto k = keyOf(e.key.keysym.scancode)) input.keyEvent(*k, e.type == SDL_KEYDOWN);
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT)
                            input.pointerEvent(e.type == SDL_MOUSEBUTTONDOWN,
                                               {static_cast<float>(e.button.x) * toPixels,
                                                static_cast<float>(e.button.y) * toPixels});
                        break;
                    case SDL_MOUSEMOTION:
                        input.pointerMoved(
                            {static_cast<float>(e.motion.x) * toPixels, static_cast<float>(e.motion.y) * toPixels});
                        break;
                    default: break;
                }
            }
            // The size was read before polling, so a resize that arrives with these events reaches
            // the engine in the next round.
            app->setScreenSize(ow, oh);
            engine.setScreenSize(ow, oh);
            // Scripted actions come after the player's events and before the step, with the time
            // at which this frame will end.
            o.script.apply(engine, engine.time().gameTime() + dt, locator(engine));
            engine.frame(dt);
            ++frames;

            const Uint64 drawStart = SDL_GetPerformanceCounter();
            if (!drawing->draw(engine, ow, oh, fonts)) {
                // A texture of the window's size may be past what the GPU takes: the window's
                // own surface still is not.
                const std::string error = SDL_GetError();
                // The error text was copied first because opening the software renderer can
                // overwrite it. After a successful change the same frame is drawn again at once,
                // so it is not lost; if that fails too, or software was already in use, the loop
                // ends.
                const bool fallBack = !drawing->software() && drawing->openSoftware();
                log(fallBack ? LogLevel::Warning : LogLevel::Error,
                    "window: the frame cannot be drawn (" + error + ")" + (fallBack ? ": renderer software from now on" : ""));
                if (!fallBack || !drawing->draw(engine, ow, oh, fonts)) break;
            }
            drawSeconds += static_cast<double>(SDL_GetPerformanceCounter() - drawStart) / freq;
            // The same test as the loop's condition, made after the frame is counted: with a limit
            // of 10 it turns true in the tenth round, while the picture for the screenshot is
            // still at hand.
            const bool last_frame = limitReached(o, frames, engine.time().gameTime()) || app->quitRequested();
            auto captures = app->takeCaptures();
            if (last_frame && o.screenshot) captures.push_back({*o.screenshot, 1});
            for (const auto& c : captures) {
                const bool ok = drawing->save(c.file, c.scale, pixels);
                // The file name tells the screenshot from other captures; a failure of those
                // leaves the exit code alone.
                const bool isScreenshot = o.screenshot && c.file == *o.screenshot;
                if (!ok && isScreenshot) code = kExitScreenshotFailed;
                if (ok && isScreenshot)
                    log(LogLevel::Info, "screenshot " + c.file + " written after " + std::to_string(frames) + " frames");
            }
            const Uint64 showStart = SDL_GetPerformanceCounter();
            drawing->show();
            showSeconds += static_cast<double>(SDL_GetPerformanceCounter() - showStart) / freq;
            // A driver may grant vsync and not wait for it (SDL's offscreen one): a frame
            // shown in under half the display's period was not held, and sleeps the rest.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            // At 60 Hz a frame done after 5 ms is under the 8.3 ms mark and sleeps 11 ms, the
            // remaining 11.7 cut to whole milliseconds. One that vsync held for about 16.7 ms does
            // not sleep. Without vsync, whatever remains of the period is slept.
            if (!drawing->vsync || spent < 0.5 / refresh) {
                const double wait = 1.0 / refresh - spent;
                if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        // Guards the division below. With 600 frames and 1.2 s of drawing, the line reports 2.00
        // ms a frame.
        if (frames > 0) {
            char line[200];
            const double perFrame = 1000.0 / static_cast<double>(frames);
            std::snprintf(line, sizeof line,
                          "window: %lld frames in %.2f s of game time, %.2f ms a frame drawing and %.2f ms showing, "
                          "%lld late",
                          static_cast<long long>(frames), engine.time().gameTime(), drawSeconds * perFrame,
                          showSeconds * perFrame, static_cast<long long>(late));
            log(LogLevel::Info, line);
        }
    }
    // The renderer must go while its window and SDL's video system still exist, hence the explicit
    // reset. It also comes before the fonts handed to the canvas are destroyed at the function's
    // end.
    drawing.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}

}  // namespace

int runGame(scene::Engine& engine, RunOptions options) {
    const int code = options.headless ? runHeadless(engine, options) : runWindow(engine, options);
    // Both runners work on this function's copy of the options, so the script's failures can be
    // counted here. They replace success only: a missing display or a failed screenshot keeps its
    // own code.
    if (code == kExitOk && options.script.failures() > 0) {
        log(LogLevel::Error, "input script: " + std::to_string(options.script.failures()) +
                                 (options.script.failures() == 1 ? " action" : " actions") + " found nothing to act on");
        return kExitInputFailed;
    }
    return code;
}

// Neither starts nor steps the engine, so the picture is whatever state the caller brought it to.
// The size is set before drawing, and the engine keeps it afterwards.
bool renderToPng(scene::Engine& engine, int width, int height, int scale, const std::string& file) {
    FontSet fonts(services().config);
    SoftwareTarget target(width, height, fonts);
    if (!target.ok()) return false;
    engine.setScreenSize(width, height);
    target.draw(engine);
    return target.save(file, scale);
}

}  // namespace Mivo::platform::render
