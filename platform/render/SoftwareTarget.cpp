/*
 * Renders an engine's frame into a surface in memory and writes pixels as PNG files. The
 * constructor builds a chain of surface, software renderer and canvas, each made only when the one
 * before it exists, so the last pointer tells whether the whole chain stands. draw() fills the
 * surface through the canvas, and save() copies that surface out and hands it to writePng(), which
 * averages it down. Neither checks the pointers, so ok() must hold before they are called.
 */
#include <mivo/platform/render/SoftwareTarget.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <mivo/platform/core/Log.h>
#include <mivo/platform/render/SdlCanvas.h>
#include <mivo/platform/scene/Engine.h>

namespace Mivo::platform::render {

// The initialisers rely on the members' declaration order: the surface's size reads m_supersample
// after it is clamped to 1..kSupersample. A 720 x 1280 target at 2 gets a 1440 x 2560 surface.
SoftwareTarget::SoftwareTarget(int width, int height, FontSet& fonts, int supersample)
    : m_width(width), m_height(height), m_supersample(std::clamp(supersample, 1, kSupersample)),
      m_surface(SDL_CreateRGBSurfaceWithFormat(0, width * m_supersample, height * m_supersample, 32,
                                               SDL_PIXELFORMAT_ARGB8888)),
      m_renderer(m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr),
      m_canvas(m_renderer ? std::make_unique<SdlCanvas>(m_renderer, fonts, m_surface) : nullptr) {}

SoftwareTarget::~SoftwareTarget() {
    // The canvas holds the renderer and the renderer draws on the surface, so each goes before
    // what it depends on.
    m_canvas.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void SoftwareTarget::draw(scene::Engine& engine) {
    m_canvas->beginFrame(m_width, m_height, static_cast<float>(m_supersample));
    engine.draw(*m_canvas);
    // SDL may still hold batched commands; the flush puts them on the surface, where save() and
    // surface() read them.
    SDL_RenderFlush(m_renderer);
    m_canvas->endFrame();
}

bool SoftwareTarget::save(const std::string& file, int scale) {
    const int w = m_surface->w;
    const int h = m_surface->h;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        // Copied row by row, as the pitch may exceed w * 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
        std::memcpy(&pixels[static_cast<std::size_t>(y * w)], row, static_cast<std::size_t>(w) * 4);
    }
    // At supersample 2, scale 1 gives shrink 2 and scale 2 gives shrink 1; the clamp keeps a scale
    // of 0 from dividing by zero.
    return writePng(pixels, w, h, std::max(1, m_supersample / std::clamp(scale, 1, m_supersample)), file);
}

bool SoftwareTarget::writePng(const std::vector<std::uint32_t>& pixels, int w, int h, int shrink,
                              const std::string& file) {
    shrink = std::max(1, shrink);
    // Integer division drops a remainder: w 5 at shrink 2 gives ow 2, and column 4 is not read.
    const int ow = w / shrink;
    const int oh = h / shrink;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return false;
    auto* dst = static_cast<std::uint32_t*>(out->pixels);
    const int dstPitch = out->pitch / 4;
    const auto n = static_cast<std::uint32_t>(shrink * shrink);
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

}  // namespace Mivo::platform::render
