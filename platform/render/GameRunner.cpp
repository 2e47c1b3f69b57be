#include "platform/render/GameRunner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/Services.h"
#include "platform/render/FontSet.h"
#include "platform/render/SdlCanvas.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetOverlayHost.h"

namespace platform::render {
namespace {

// Drawn this many times the screen's size, then filtered down.
constexpr int kSupersample = 2;
constexpr double kHeadlessFrame = scene::GameTime::kFixedStep;
constexpr double kMaxFrameTime = 0.1;

// Writes ARGB8888 pixels as a PNG, shrunk by `shrink` (a box filter: each output
// pixel is the mean of shrink x shrink input pixels).
bool writePng(const std::vector<std::uint32_t>& pixels, int w, int h, int shrink, const std::string& file) {
    shrink = std::max(1, shrink);
    const int ow = w / shrink;
    const int oh = h / shrink;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return false;
    auto* dst = static_cast<std::uint32_t*>(out->pixels);
    const int dstPitch = out->pitch / 4;
    const std::uint32_t n = static_cast<std::uint32_t>(shrink * shrink);
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < shrink; ++dy) {
                for (int dx = 0; dx < shrink; ++dx) {
                    const std::uint32_t p = pixels[static_cast<std::size_t>((y * shrink + dy) * w + x * shrink + dx)];
                    a += p >> 24;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                }
            }
            dst[y * dstPitch + x] = ((a / n) << 24) | ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const bool ok = IMG_SavePNG(out, file.c_str()) == 0;
    if (!ok) log(LogLevel::Error, "screenshot " + file + " cannot be written: " + IMG_GetError());
    SDL_FreeSurface(out);
    return ok;
}

// Draws onto a surface in memory with SDL's software renderer: no display needed.
class SoftwareTarget {
public:
    SoftwareTarget(int width, int height, FontSet& fonts)
        : m_width(width), m_height(height),
          m_surface(SDL_CreateRGBSurfaceWithFormat(0, width * kSupersample, height * kSupersample, 32,
                                                   SDL_PIXELFORMAT_ARGB8888)),
          m_renderer(m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr),
          m_canvas(m_renderer ? std::make_unique<SdlCanvas>(m_renderer, fonts) : nullptr) {}
    ~SoftwareTarget() {
        m_canvas.reset();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    bool ok() const { return m_canvas != nullptr; }
    void draw(scene::Engine& engine) {
        m_canvas->beginFrame(m_width, m_height, static_cast<float>(kSupersample));
        engine.draw(*m_canvas);
        SDL_RenderFlush(m_renderer);
        m_canvas->endFrame();
    }
    bool save(const std::string& file, int scale) {
        const int w = m_surface->w;
        const int h = m_surface->h;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
            std::memcpy(&pixels[static_cast<std::size_t>(y * w)], row, static_cast<std::size_t>(w) * 4);
        }
        return writePng(pixels, w, h, std::max(1, kSupersample / std::clamp(scale, 1, kSupersample)), file);
    }

private:
    int m_width;
    int m_height;
    SDL_Surface* m_surface;
    SDL_Renderer* m_renderer;
    std::unique_ptr<SdlCanvas> m_canvas;
};

// The desktop's app control: links go to the system's handler.
class SdlAppControl final : public HeadlessAppControl {
public:
    SdlAppControl(SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {}
    bool openUrl(const std::string& url) override {
        if (!HeadlessAppControl::openUrl(url)) return false;
        if (SDL_OpenURL(url.c_str()) != 0) {
            log(LogLevel::Error, "open link " + url + " failed: " + SDL_GetError());
            return false;
        }
        return true;
    }
    int screenWidth() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        return w;
    }
    int screenHeight() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        return h;
    }

private:
    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
};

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
    return [&engine](std::string_view name) { return ui::UiSystem::centerOf(engine, name); };
}

bool limitReached(const RunOptions& o, std::int64_t frames, double gameTime) {
    if (o.frames && frames >= *o.frames) return true;
    if (o.seconds && gameTime + 1e-9 >= *o.seconds) return true;
    return false;
}

void wireOverlays(scene::Engine& engine) {
    services().overlays = std::make_shared<ui::WidgetOverlayHost>(engine);
}

int runHeadless(scene::Engine& engine, RunOptions& o) {
    auto app = std::make_shared<HeadlessAppControl>(o.width, o.height);
    services().app = app;
    wireOverlays(engine);
    engine.setScreenSize(o.width, o.height);
    FontSet fonts(services().config);
    if (!engine.start()) return kExitOk;
    std::unique_ptr<SoftwareTarget> target;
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
        o.script.apply(engine, engine.time().gameTime() + kHeadlessFrame, locator(engine));
        engine.frame(kHeadlessFrame);
        ++frames;
        for (const auto& c : app->takeCaptures()) {
            if (SoftwareTarget* t = drawTarget()) t->save(c.file, c.scale);
        }
    }
    if (o.screenshot) {
        SoftwareTarget* t = drawTarget();
        if (t == nullptr || !t->save(*o.screenshot, 1)) return kExitScreenshotFailed;
        log(LogLevel::Info, "screenshot " + *o.screenshot + " written after " + std::to_string(frames) + " frames");
    }
    return kExitOk;
}

bool readTarget(SDL_Renderer* renderer, int w, int h, std::vector<std::uint32_t>& pixels) {
    pixels.resize(static_cast<std::size_t>(w * h));
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
}

int runWindow(scene::Engine& engine, RunOptions& o) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "watertree: no display available (%s); run with --headless\n", SDL_GetError());
        return kExitNoDisplay;
    }
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                          o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "watertree: no window can be opened (%s); run with --headless\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kExitNoDisplay;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;

    auto app = std::make_shared<SdlAppControl>(window, renderer);
    services().app = app;
    wireOverlays(engine);
    FontSet fonts(services().config);
    SdlCanvas canvas(renderer, fonts);
    SDL_Texture* target = nullptr;
    int tw = 0, th = 0;
    const auto outputSize = [&](int& w, int& h) { SDL_GetRendererOutputSize(renderer, &w, &h); };
    int ow = 0, oh = 0;
    outputSize(ow, oh);
    engine.setScreenSize(ow, oh);

    int code = kExitOk;
    if (engine.start()) {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        std::int64_t frames = 0;
        std::vector<std::uint32_t> pixels;
        bool first = true;
        while (!app->quitRequested() && !limitReached(o, frames, engine.time().gameTime())) {
            const Uint64 now = SDL_GetPerformanceCounter();
            double dt = first ? 1.0 / refresh : static_cast<double>(now - last) / freq;
            first = false;
            last = now;
            dt = std::clamp(dt, 0.0, kMaxFrameTime);

            outputSize(ow, oh);
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            const float toPixels = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
            scene::Input& input = engine.input();
            input.beginFrame();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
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
            engine.setScreenSize(ow, oh);
            o.script.apply(engine, engine.time().gameTime() + dt, locator(engine));
            engine.frame(dt);
            ++frames;

            if (target == nullptr || tw != ow * kSupersample || th != oh * kSupersample) {
                if (target) SDL_DestroyTexture(target);
                tw = ow * kSupersample;
                th = oh * kSupersample;
                target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
                if (target) SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
            }
            SDL_SetRenderTarget(renderer, target);
            canvas.beginFrame(ow, oh, target ? static_cast<float>(kSupersample) : 1.0f);
            engine.draw(canvas);
            canvas.endFrame();
            const bool last_frame = limitReached(o, frames, engine.time().gameTime()) || app->quitRequested();
            auto captures = app->takeCaptures();
            if (last_frame && o.screenshot) captures.push_back({*o.screenshot, 1});
            for (const auto& c : captures) {
                const int w = target ? tw : ow;
                const int h = target ? th : oh;
                const int shrink = target ? std::max(1, kSupersample / std::clamp(c.scale, 1, kSupersample)) : 1;
                const bool ok = readTarget(renderer, w, h, pixels) && writePng(pixels, w, h, shrink, c.file);
                if (!ok && o.screenshot && c.file == *o.screenshot) code = kExitScreenshotFailed;
            }
            SDL_SetRenderTarget(renderer, nullptr);
            if (target) SDL_RenderCopy(renderer, target, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            if (!vsync) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
                const double wait = 1.0 / refresh - spent;
                if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
    }
    if (target) SDL_DestroyTexture(target);
    services().app = std::make_shared<HeadlessAppControl>(ow, oh);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}

}  // namespace

int runGame(scene::Engine& engine, RunOptions options) {
    return options.headless ? runHeadless(engine, options) : runWindow(engine, options);
}

bool renderToPng(scene::Engine& engine, int width, int height, int scale, const std::string& file) {
    FontSet fonts(services().config);
    SoftwareTarget target(width, height, fonts);
    if (!target.ok()) return false;
    engine.setScreenSize(width, height);
    target.draw(engine);
    return target.save(file, scale);
}

}  // namespace platform::render
