/*
 * Draws rectangles, rounded shapes, polygons, text and images through an SDL renderer, turning
 * scene units into device pixels by the scale beginFrame sets. Shapes are cut into device rows;
 * span and coverRow work out how much of each pixel is covered and hand solid pieces to
 * fillDevice. That writes straight into a surface if the constructor accepted one, and otherwise
 * asks the renderer. Text and images go through the renderer, so m_queued records that its
 * commands may be waiting and must be flushed before direct pixel writes, which keeps the painting
 * order. Cached layouts and text textures are stamped with the frame number, and endFrame drops
 * the stale ones.
 */
#include <mivo/platform/render/SdlCanvas.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/LineBreaking.h>

namespace Mivo::platform::render {
namespace {

// Texts not drawn for this many frames give back their textures.
constexpr std::uint64_t kTextKeepFrames = 180;

}  // namespace

// The surface is kept only if it has one of these two 32-bit layouts and needs no locking;
// otherwise m_pixels is null and every fill goes through the renderer. Renderer, fonts and surface
// are borrowed: the destructor frees none of them.
SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontSet& fonts, SDL_Surface* pixels)
    : m_renderer(renderer), m_fonts(fonts),
      // Spans are written as 32-bit pixels, alpha in the top byte.
      m_pixels(pixels != nullptr && (pixels->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                                     pixels->format->format == SDL_PIXELFORMAT_RGB888) && !SDL_MUSTLOCK(pixels)
                   ? pixels
                   : nullptr) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// Must run while the renderer still exists, because destroying an SDL renderer also frees its
// textures and these pointers would then dangle.
SdlCanvas::~SdlCanvas() {
    for (auto& [key, t] : m_texts) SDL_DestroyTexture(t.texture);
    if (m_image) SDL_DestroyTexture(m_image);
}

void SdlCanvas::beginFrame(int width, int height, float scale) {
    m_width = width;
    m_height = height;
    m_scale = scale;
    // The frame number is the clock for both caches: a hit or a new entry is stamped with it, and
    // endFrame compares against it.
    ++m_frame;
    // An opaque fill in the last frame may have left blending switched off.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::endFrame() {
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        // An entry last used in frame 100 is still kept at the end of frame 280 (age 180) and goes
        // at the end of frame 281.
        if (m_frame - it->second.usedAt > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            // erase returns the next entry, so the iterator is advanced by hand only in the other
            // branch.
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
    // Layouts own no SDL objects, so unlike the textures they need no destroy call before they are
    // erased.
    std::erase_if(m_layouts, [&](const auto& kv) { return m_frame - kv.second.usedAt > kTextKeepFrames; });
}

void SdlCanvas::clear(scene::Color c) {
    if (m_pixels) {
        // Commands still queued from before the clear would otherwise run after it and paint over
        // the cleared surface.
        flushQueued();
        SDL_FillRect(m_pixels, nullptr, SDL_MapRGBA(m_pixels->format, c.r, c.g, c.b, c.a));
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

// Makes the renderer carry out its waiting commands now. The flag lets a long series of direct
// fills pay for one flush, until text or an image is queued again.
void SdlCanvas::flushQueued() {
    if (!m_queued) return;
    SDL_RenderFlush(m_renderer);
    m_queued = false;
}

// A rectangle of device pixels in one colour. On a surface of our own the pixels are
// written here: a frame is thousands of short spans, and the renderer's queue costs
// more per span than writing it. Otherwise the renderer fills it; opaque fills skip
// blending, so the software renderer writes plain spans.
void SdlCanvas::fillDevice(float x, float y, float w, float h, scene::Color c) {
    // Callers rely on this: span passes end pixels with zero coverage, and so zero alpha, without
    // testing for them.
    if (c.a == 0 || w <= 0 || h <= 0) return;
    if (m_pixels == nullptr) {
        SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        const SDL_FRect fr{x, y, w, h};
        SDL_RenderFillRectF(m_renderer, &fr);
        m_queued = true;
        return;
    }
    // Text or images drawn earlier must reach the surface first, or they would end up on top of
    // this fill.
    flushQueued();
    // Both edges are rounded, not the width, so neighbours that share an edge meet without gap or
    // overlap: x 10.4 with w 5.2 fills pixels 10 to 15, and a rectangle starting at 15.6 begins at
    // 16.
    int x0 = static_cast<int>(std::lround(x)), x1 = static_cast<int>(std::lround(x + w));
    int y0 = static_cast<int>(std::lround(y)), y1 = static_cast<int>(std::lround(y + h));
    // A thin rectangle keeps at least one pixel: 3.1 to 3.3 rounds to 3 and 3, and is widened to
    // 4.
    if (x1 <= x0) x1 = x0 + 1;
    if (y1 <= y0) y1 = y0 + 1;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_pixels->w);
    y1 = std::min(y1, m_pixels->h);
    // Clipping can leave nothing. Without this return a negative width would become a huge
    // unsigned count below.
    if (x1 <= x0 || y1 <= y0) return;
    auto* base = static_cast<std::uint8_t*>(m_pixels->pixels);
    const auto n = static_cast<std::size_t>(x1 - x0);
    if (c.a == 255) {
        const std::uint32_t v = (0xFFu << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        for (int row = y0; row < y1; ++row) {
            // The pitch is in bytes, so the row offset is added to the byte pointer, and x0 only
            // after the cast to 32-bit pixels.
            auto* p = reinterpret_cast<std::uint32_t*>(base + row * m_pixels->pitch) + x0;
            std::fill_n(p, n, v);
        }
        return;
    }
    // Source over, as the renderer blends: colour by alpha, alpha added to what is there.
    const std::uint32_t a = c.a, inv = 255u - a;
    // The source part is the same for every pixel, so it is multiplied once, outside the loops.
    const std::uint32_t r = c.r * a, g = c.g * a, b = c.b * a;
    for (int row = y0; row < y1; ++row) {
        auto* p = reinterpret_cast<std::uint32_t*>(base + row * m_pixels->pitch) + x0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t d = p[i];
            const std::uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            // Each sum is at most 255 * 255, so a channel stays within its byte and cannot spill
            // into the next. Red 255 at alpha 128 over red 0 gives 32640 / 255 = 128; over an
            // opaque pixel the alpha stays 255.
            p[i] = (((a * 255 + da * inv) / 255) << 24) | (((r + dr * inv) / 255) << 16) | (((g + dg * inv) / 255) << 8) |
                   ((b + db * inv) / 255);
        }
    }
}

void SdlCanvas::fillRect(const scene::RectF& r, scene::Color c) {
    fillDevice(r.x * m_scale, r.y * m_scale, r.w * m_scale, r.h * m_scale, c);
}

// Goes through fillRows with radius 0, so fractional edges are blended by coverage, while fillRect
// passes its rectangle to fillDevice as it is.
void SdlCanvas::fillGradient(const scene::RectF& r, scene::Color top, scene::Color bottom) {
    fillRows(r, 0, top, bottom);
}

// Shapes are filled as horizontal spans, one device row each: with the software
// renderer that is many times faster than triangles (a solid span is a plain
// fill), and the renderer's batching keeps it cheap on a GPU too. A span's two end
// pixels are blended by how much of them it covers, so edges stay smooth when a
// frame is drawn at the screen's own size.
void SdlCanvas::span(float y, float rowH, float left, float right, scene::Color c) {
    if (right <= left || rowH <= 0) return;
    // For 2.3 to 6.6 the full pixels are 3 to 5; pixel 2 is drawn at 0.7 of the alpha and pixel 6
    // at 0.6.
    const float innerL = std::ceil(left);
    const float innerR = std::floor(right);
    if (innerR <= innerL) {
        // Narrower than a pixel: one pixel, as covered.
        scene::Color part = c;
        part.a = static_cast<std::uint8_t>(std::lround(c.a * std::clamp(right - left, 0.0f, 1.0f)));
        fillDevice(std::floor(left), y, 1.0f, rowH, part);
        return;
    }
    const auto end = [&](float x, float coverage) {
        scene::Color part = c;
        part.a = static_cast<std::uint8_t>(std::lround(c.a * coverage));
        fillDevice(x, y, 1.0f, rowH, part);
    };
    end(innerL - 1.0f, innerL - left);
    end(innerR, right - innerR);
    fillDevice(innerL, y, innerR - innerL, rowH, c);
}

// A device row of a shape whose outline is not upright there: where it crosses the row at
// kSubRows heights, each pixel blended by how much of it the shape covers. A span's ends
// alone would leave a nearly level edge in steps a pixel high; this matches what a frame
// drawn at twice the size and filtered down shows, at a quarter of the pixels.
void SdlCanvas::coverRow(float y, const Extent (&rows)[kSubRows], scene::Color c) {
    const float deviceWidth = static_cast<float>(m_width) * m_scale;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    float innerL = std::numeric_limits<float>::lowest(), innerR = std::numeric_limits<float>::max();
    // Once one sub-row misses the shape, no pixel of this row can be fully covered, so there is no
    // middle run.
    bool whole = true;
    for (const Extent& e : rows) {
        if (e.right <= e.left) {
            whole = false;
            continue;
        }
        lo = std::min(lo, std::floor(e.left));
        hi = std::max(hi, std::ceil(e.right));
        // The middle run is the overlap of the sub-rows' whole pixels: the rightmost left edge to
        // the leftmost right edge.
        innerL = std::max(innerL, std::ceil(e.left));
        innerR = std::min(innerR, std::floor(e.right));
    }
    if (hi <= lo) return;
    lo = std::max(lo, 0.0f);
    hi = std::min(hi, deviceWidth);
    if (hi <= lo) return;
    // With no middle run both bounds move to hi, so the first edge call below handles the whole
    // row and the second has nothing to do.
    if (!whole || innerR <= innerL) innerL = innerR = hi;
    // The inner bounds were taken before clipping to the screen and may lie outside lo to hi.
    innerL = std::clamp(innerL, lo, hi);
    innerR = std::clamp(innerR, innerL, hi);
    if (innerR > innerL) fillDevice(innerL, y, innerR - innerL, 1.0f, c);
    const auto edge = [&](float from, float to) {
        for (float x = from; x < to; x += 1.0f) {
            float covered = 0;
            // Adds up, over the sub-rows, the part of pixel x each one covers. If half of them
            // cover it fully and the others not at all, a colour of alpha 200 is drawn with alpha
            // 100.
            for (const Extent& e : rows) covered += std::clamp(std::min(e.right, x + 1.0f) - std::max(e.left, x), 0.0f, 1.0f);
            scene::Color part = c;
            part.a = static_cast<std::uint8_t>(std::lround(c.a * covered / kSubRows));
            if (part.a > 0) fillDevice(x, y, 1.0f, 1.0f, part);
        }
    };
    edge(lo, innerL);
    edge(innerR, hi);
}

void SdlCanvas::fillRows(const scene::RectF& r, float radius, scene::Color top, scene::Color bottom) {
    const float x0 = r.x * m_scale;
    const float y0 = r.y * m_scale;
    const float w = r.w * m_scale;
    const float h = r.h * m_scale;
    if (w <= 0 || h <= 0) return;
    // The radius is limited to half the shorter side so that opposite corners cannot overlap: a
    // 100 by 40 box asked for radius 30 gets 20.
    const float rad = std::clamp(radius * m_scale, 0.0f, std::min(w, h) * 0.5f);
    const bool solid = top == bottom;
    // The gradient is sampled at the middle of the row: with y0 0 and h 10, row 0 mixes at 0.05
    // and row 9 at 0.95.
    const auto colorAt = [&](float y) { return solid ? top : top.mix(bottom, (y + 0.5f - y0) / h); };
    // How far the side moves in at a given height, from the corner's circle. With radius 10, a
    // height 6 beyond the corner's centre gives 10 - sqrt(100 - 36) = 2; between the corners it is
    // 0.
    const auto insetAt = [&](float yAt) {
        float d = 0;
        if (yAt < y0 + rad) d = y0 + rad - yAt;
        else if (yAt > y0 + h - rad) d = yAt - (y0 + h - rad);
        else return 0.0f;
        return rad - std::sqrt(std::max(0.0f, rad * rad - d * d));
    };
    // Rows off the screen are not drawn (the hills reach far below it).
    const float screenBottom = static_cast<float>(m_height) * m_scale;
    const float firstRow = std::max(std::floor(y0), 0.0f);
    const float endRow = std::min(std::ceil(y0 + h), screenBottom);
    // Rows wholly between the corners have upright sides: a span each, or one for them all.
    const float straightTop = std::ceil(y0 + rad);
    const float straightBottom = std::floor(y0 + h - rad);
    for (float y = firstRow; y < endRow; y += 1.0f) {
        if (y >= straightTop && y + 1.0f <= straightBottom) {
            if (solid) {
                const float until = std::min(straightBottom, endRow);
                span(y, until - y, x0, x0 + w, top);
                // The loop adds 1 again, so the next row is exactly `until`, the first one below
                // the filled block.
                y = until - 1.0f;
            } else {
                span(y, 1.0f, x0, x0 + w, colorAt(y));
            }
            continue;
        }
        Extent rows[kSubRows];
        for (int k = 0; k < kSubRows; ++k) {
            const float at = y + (static_cast<float>(k) + 0.5f) / kSubRows;
            // A sub-row above or below the shape keeps its default Extent, which has to be an
            // empty one; that is what fades a top or bottom edge lying between two pixel rows.
            if (at < y0 || at >= y0 + h) continue;
            const float inset = insetAt(at);
            rows[k] = {x0 + inset, x0 + w - inset};
        }
        coverRow(y, rows, colorAt(y));
    }
}

// A convex polygon, row by row: where each sub-row crosses the outline.
void SdlCanvas::fillConvex(Mivo::platform::Span<const scene::Vec2> points, scene::Color c) {
    if (points.size() < 3) return;
    float top = points[0].y * m_scale, bottom = top;
    for (const auto& p : points) {
        top = std::min(top, p.y * m_scale);
        bottom = std::max(bottom, p.y * m_scale);
    }
    const std::size_t n = points.size();
    // Finds the leftmost and rightmost points where the height meets the outline. Only one
    // interval comes out, so a dent in a polygon that is not convex would be filled in. The
    // winding direction does not matter.
    const auto crossing = [&](float at) {
        Extent e;
        if (at < top || at > bottom) return e;
        float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
        for (std::size_t i = 0; i < n; ++i) {
            const scene::Vec2 a = points[i] * m_scale, b = points[(i + 1) % n] * m_scale;
            // Skips edges wholly on one side of the height, but keeps one that starts exactly on
            // it, so a corner touched by the sub-row still counts.
            if ((a.y > at) == (b.y > at) && a.y != at) continue;
            // A level edge has no slope to divide by and gives both its ends instead. Otherwise
            // the crossing is interpolated: from (0, 0) to (10, 20), height 5 meets the edge at x
            // 2.5.
            const float x = a.y == b.y ? std::min(a.x, b.x) : a.x + (at - a.y) * (b.x - a.x) / (b.y - a.y);
            const float x2 = a.y == b.y ? std::max(a.x, b.x) : x;
            left = std::min(left, x);
            right = std::max(right, x2);
        }
        if (left <= right) e = {left, right};
        return e;
    };
    const float screenBottom = static_cast<float>(m_height) * m_scale;
    for (float y = std::max(std::floor(top), 0.0f); y < std::min(bottom, screenBottom); y += 1.0f) {
        Extent rows[kSubRows];
        for (int k = 0; k < kSubRows; ++k) rows[k] = crossing(y + (static_cast<float>(k) + 0.5f) / kSubRows);
        coverRow(y, rows, c);
    }
}

void SdlCanvas::fillRoundedRect(const scene::RectF& r, float radius, scene::Color c) {
    if (radius <= 0) return fillRect(r, c);
    fillRows(r, radius, c, c);
}

void SdlCanvas::fillRoundedGradient(const scene::RectF& r, float radius, scene::Color top, scene::Color bottom) {
    fillRows(r, radius, top, bottom);
}

void SdlCanvas::fillCircle(scene::Vec2 center, float radius, scene::Color c) {
    if (radius <= 0) return;
    // A circle is a square whose corner radius is half its side, so the corner arcs meet and leave
    // no straight part.
    fillRows({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, radius, c, c);
}

void SdlCanvas::fillPolygon(Mivo::platform::Span<const scene::Vec2> points, scene::Color c) { fillConvex(points, c); }

// Returns the cached layout or makes one with fitText. The reference points into the cache, so it
// must not be kept past endFrame, which may erase the entry.
const FittedText& SdlCanvas::layout(std::string_view text, float maxWidth, float maxHeight, int px, bool bold) {
    // Box sizes are cut to whole pixels in the key: widths 200.2 and 200.9 share whichever layout
    // was made first. The text comes last, after the separator, so its own digits cannot be taken
    // for the sizes.
    std::string key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(static_cast<int>(maxWidth)) + "x" +
                      std::to_string(static_cast<int>(maxHeight)) + "|";
    key.append(text);
    auto it = m_layouts.find(key);
    if (it != m_layouts.end()) {
        it->second.usedAt = m_frame;
        return it->second.fitted;
    }
    FittedText fitted = fitText(
        text, maxWidth, maxHeight, px, [&](const std::string& piece, int size) { return m_fonts.measure(piece, size, bold); },
        [&](int size) { return m_fonts.lineHeight(size, bold); });
    auto& entry = m_layouts[key];
    entry.fitted = std::move(fitted);
    entry.usedAt = m_frame;
    return entry.fitted;
}

// Size, weight and outline are not in the key, so they must be told apart by the font pointer,
// which has to keep its meaning while entries live. Returns null on failure; nothing is cached
// then, and the next draw tries again.
const SdlCanvas::CachedText* SdlCanvas::textTexture(TTF_Font* font, const std::string& text, scene::Color color) {
    char head[64];
    std::snprintf(head, sizeof head, "%p#%02x%02x%02x%02x|", static_cast<void*>(font), color.r, color.g, color.b, color.a);
    std::string key = head + text;
    auto it = m_texts.find(key);
    if (it != m_texts.end()) {
        it->second.usedAt = m_frame;
        return &it->second;
    }
    // Rendered opaque; the colour's alpha is applied to the whole texture further down.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (s == nullptr) return nullptr;
    CachedText t;
    t.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    t.w = s->w;
    t.h = s->h;
    t.usedAt = m_frame;
    // Freed before the texture is checked, so the surface is released on the failure path too.
    SDL_FreeSurface(s);
    if (t.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t.texture, color.a);
    return &(m_texts[key] = t);
}

void SdlCanvas::drawLine(const std::string& line, float x, float y, int px, bool bold, int outline, scene::Color color) {
    // Runs advance by their plain width, so an outline lines up with its text.
    std::vector<FontSet::Run> plain = m_fonts.runs(line, px, bold, 0);
    std::vector<FontSet::Run> drawn = outline > 0 ? m_fonts.runs(line, px, bold, outline) : plain;
    // Both lists come from the same line and are paired by index; the loop stops at the shorter
    // one.
    for (std::size_t i = 0; i < plain.size() && i < drawn.size(); ++i) {
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(plain[i].font, plain[i].text.c_str(), &w, &h);
        if (const CachedText* t = textTexture(drawn[i].font, drawn[i].text, color)) {
            // An outlined run's texture is larger by the outline on each side, so it starts that
            // much further up and left: with outline 2 at x 50 it is placed at 48, and its letters
            // sit under the plain ones.
            const SDL_FRect dst{x - static_cast<float>(outline), y - static_cast<float>(outline), static_cast<float>(t->w),
                                static_cast<float>(t->h)};
            SDL_RenderCopyF(m_renderer, t->texture, nullptr, &dst);
            m_queued = true;
        }
        // Advances even if the texture could not be made, so the runs after it keep their places.
        x += static_cast<float>(w);
    }
}

void SdlCanvas::drawText(std::string_view utf8, const scene::RectF& box, const scene::TextStyle& style) {
    if (utf8.empty() || !m_fonts.usable()) return;
    const float boxX = box.x * m_scale;
    const float boxW = box.w * m_scale;
    const FittedText& fitted =
        layout(utf8, std::max(1.0f, boxW), std::max(1.0f, box.h * m_scale),
               std::max(1, static_cast<int>(std::lround(style.size * m_scale))), style.bold);
    // The fitted size may be smaller than the style asks for, so line height, widths and drawing
    // must all use this one.
    const int px = fitted.pixelSize;
    const std::vector<std::string>& lines = fitted.lines;
    const int lineHeight = m_fonts.lineHeight(px, style.bold);
    const float total = static_cast<float>(lineHeight) * static_cast<float>(lines.size());
    // Centres the block of lines: two lines of 30 in a box 100 high start 20 below its top. A
    // block taller than the box sticks out equally above and below.
    float y = box.y * m_scale + (box.h * m_scale - total) * 0.5f;
    const int outline = style.outline.a > 0 ? static_cast<int>(std::lround(style.outlineWidth * m_scale)) : 0;
    for (const std::string& line : lines) {
        const float w = static_cast<float>(m_fonts.measure(line, px, style.bold));
        float x = boxX;
        if (style.align == scene::TextAlign::Center) x = boxX + (boxW - w) * 0.5f;
        if (style.align == scene::TextAlign::Right) x = boxX + boxW - w;
        // Painting order matters: shadow, then outline, then the text on top. The shadow is drawn
        // with the same outline width, so it has the shape of the outlined text.
        if (style.shadow.a > 0)
            drawLine(line, x + style.shadowOffset.x * m_scale, y + style.shadowOffset.y * m_scale, px, style.bold,
                     outline, style.shadow);
        if (outline > 0) drawLine(line, x, y, px, style.bold, outline, style.outline);
        drawLine(line, x, y, px, style.bold, 0, style.color);
        y += static_cast<float>(lineHeight);
    }
}

void SdlCanvas::drawImage(const scene::ImagePixels& image, const scene::RectF& box) {
    if (image.rgba == nullptr || image.width <= 0 || image.height <= 0 || box.w <= 0 || box.h <= 0) return;
    // One texture serves images of any size up to its own: only what is drawn is uploaded.
    if (m_image == nullptr || m_imageW < image.width || m_imageH < image.height) {
        if (m_image) SDL_DestroyTexture(m_image);
        // Each side only grows: after a 100 by 50 image, one of 60 by 80 makes the texture 100 by
        // 80, and both then fit without another allocation.
        m_imageW = std::max(m_imageW, image.width);
        m_imageH = std::max(m_imageH, image.height);
        m_image = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, m_imageW, m_imageH);
        // The pointer is null now, so the next call tries to create the texture again.
        if (m_image == nullptr) return;
        SDL_SetTextureBlendMode(m_image, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_image, SDL_ScaleModeLinear);
    }
    const SDL_Rect area{0, 0, image.width, image.height};
    if (SDL_UpdateTexture(m_image, &area, image.rgba, image.pitch) != 0) return;
    const SDL_FRect dst{box.x * m_scale, box.y * m_scale, box.w * m_scale, box.h * m_scale};
    // Only the uploaded corner is copied, since the rest may hold an earlier image. It is
    // stretched to the box without keeping its proportions.
    SDL_RenderCopyF(m_renderer, m_image, &area, &dst);
    m_queued = true;
}

}  // namespace Mivo::platform::render
