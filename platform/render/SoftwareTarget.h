#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace Mivo::platform::scene {
class Engine;
}

namespace Mivo::platform::render {

class FontSet;
class SdlCanvas;

// Draws an engine onto a surface in memory with SDL's software renderer: no
// display needed. For pictures it draws at twice the screen's size, so a capture
// can be written at the screen's size (filtered down) or at twice it; a target of
// `supersample` 1 draws at the screen's size, as a window does.
class SoftwareTarget {
public:
    static constexpr int kSupersample = 2;

    SoftwareTarget(int width, int height, FontSet& fonts, int supersample = kSupersample);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool ok() const { return m_canvas != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The drawing's pixels (ARGB8888), `supersample` times the screen's size.
    const SDL_Surface* surface() const { return m_surface; }
    void draw(scene::Engine& engine);
    // Writes the last drawing as a PNG at `scale` (1 or 2) times the screen's size.
    bool save(const std::string& file, int scale);

    // Writes ARGB8888 pixels as a PNG, shrunk by `shrink` (each output pixel the
    // mean of shrink x shrink input pixels); makes the file's folder when missing.
    static bool writePng(const std::vector<std::uint32_t>& pixels, int width, int height, int shrink,
                         const std::string& file);

private:
    int m_width;
    int m_height;
    int m_supersample;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlCanvas> m_canvas;
};

}  // namespace Mivo::platform::render
