/*
 * Holds an image as one flat array of RGBA bytes, reads and changes it pixel by pixel, and writes
 * it out as a PNG. The single-pixel calls turn x and y into a byte offset after a bounds check, so
 * callers may draw past the edges. Both blends share one integer routine, while fill and set
 * overwrite what was there, alpha included.
 */
#include <mivo/platform/water/RgbaImage.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform::water {

// Negative sizes become 0. The pixel array is sized from the clamped members, so they must stay
// declared before it; widening before the product keeps large sizes from overflowing int.
RgbaImage::RgbaImage(int width, int height, Rgba fillColour)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4u) {
    fill(fillColour);
}

void RgbaImage::fill(Rgba c) {
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = c.r;
        m_pixels[i + 1] = c.g;
        m_pixels[i + 2] = c.b;
        m_pixels[i + 3] = c.a;
    }
}

Rgba RgbaImage::at(int x, int y) const {
    // Outside the image reads as transparent black rather than failing.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4u;
    return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
}

void RgbaImage::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4u;
    m_pixels[i] = c.r;
    m_pixels[i + 1] = c.g;
    m_pixels[i + 2] = c.b;
    m_pixels[i + 3] = c.a;
}

namespace {

// A colour of 200 at alpha 128 over an opaque 100 gives outA 255 and (25600 + 12700) / 255 = 150.
void blendInto(std::uint8_t* dst, const std::uint8_t* src) {
    const unsigned sa = src[3];
    if (sa == 0) return;
    const unsigned da = dst[3];
    // Source over, straight alpha.
    const unsigned outA = sa + da * (255u - sa) / 255u;
    if (outA == 0) return;
    for (int c = 0; c < 3; ++c) {
        const unsigned v = (src[c] * sa + dst[c] * da * (255u - sa) / 255u) / outA;
        // outA is rounded down, so the quotient can pass 255: white at alpha 1 over white at alpha
        // 1 gives 509 / 1. The cap stops it from wrapping.
        dst[c] = static_cast<std::uint8_t>(std::min(255u, v));
    }
    dst[3] = static_cast<std::uint8_t>(outA);
}

}  // namespace

void RgbaImage::blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4u;
    const std::uint8_t src[4] = {c.r, c.g, c.b, c.a};
    blendInto(&m_pixels[i], src);
}

void RgbaImage::blendImage(const RgbaImage& over) {
    // Images of different sizes are left unblended, without a message; the shared offset i below
    // relies on equal sizes.
    if (over.m_width != m_width || over.m_height != m_height) return;
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) blendInto(&m_pixels[i], &over.m_pixels[i]);
}

bool RgbaImage::savePng(const std::filesystem::path& path) const {
    if (m_width == 0 || m_height == 0) {
        log(LogLevel::Error, "RgbaImage savePng: the image is empty, nothing written to " + path.string());
        return false;
    }
    // The surface borrows the pixel array instead of copying it, hence the cast, and freeing the
    // surface leaves the array alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(m_pixels.data()), m_width,
                                                              m_height, 32, pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log(LogLevel::Error, std::string("RgbaImage savePng: ") + SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(surface, path.string().c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log(LogLevel::Error, "RgbaImage savePng: cannot write " + path.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace Mivo::platform::water
