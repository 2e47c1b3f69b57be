#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Mivo::platform::water {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Pixels in rows from the top, four bytes each in the order R, G, B, A (straight alpha):
// SDL's SDL_PIXELFORMAT_RGBA32, ready to upload as a texture and blit.
class RgbaImage {
public:
    RgbaImage() = default;
    RgbaImage(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return m_width; }
    int height() const { return m_height; }
    int pitch() const { return m_width * 4; }
    const std::uint8_t* data() const { return m_pixels.data(); }
    std::uint8_t* data() { return m_pixels.data(); }

    void fill(Rgba colour);
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba colour);
    // Lays `colour` over the pixel by its alpha (source over).
    void blend(int x, int y, Rgba colour);
    // Lays a whole image of the same size over this one.
    void blendImage(const RgbaImage& over);

    // Writes a PNG file (through SDL_image; no display needed). False, with an error line,
    // when it cannot.
    bool savePng(const std::filesystem::path& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace Mivo::platform::water
