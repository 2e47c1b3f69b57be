#include "platform/render/SdlCanvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/FontSet.h"
#include "platform/render/LineBreaking.h"

namespace platform::render {
namespace {

// Texts not drawn for this many frames give back their textures.
constexpr std::uint64_t kTextKeepFrames = 180;

SDL_Color toSdl(scene::Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontSet& fonts) : m_renderer(renderer), m_fonts(fonts) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
    for (auto& [key, t] : m_texts) SDL_DestroyTexture(t.texture);
    if (m_image) SDL_DestroyTexture(m_image);
}

void SdlCanvas::beginFrame(int width, int height, float scale) {
    m_width = width;
    m_height = height;
    m_scale = scale;
    ++m_frame;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::endFrame() {
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        if (m_frame - it->second.usedAt > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(m_layouts, [&](const auto& kv) { return m_frame - kv.second.usedAt > kTextKeepFrames; });
}

void SdlCanvas::clear(scene::Color c) {
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

// Opaque fills skip blending: the software renderer then writes plain spans.
void SdlCanvas::setColor(scene::Color c) {
    SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
}

void SdlCanvas::fillRect(const scene::RectF& r, scene::Color c) {
    setColor(c);
    const SDL_FRect fr{r.x * m_scale, r.y * m_scale, r.w * m_scale, r.h * m_scale};
    SDL_RenderFillRectF(m_renderer, &fr);
}

void SdlCanvas::fillGradient(const scene::RectF& r, scene::Color top, scene::Color bottom) {
    fillRows(r, 0, top, bottom);
}

// Shapes are filled as horizontal spans, one device row each: with the software
// renderer that is many times faster than triangles (a solid span is a plain
// fill), and the renderer's batching keeps it cheap on a GPU too.
void SdlCanvas::fillRows(const scene::RectF& r, float radius, scene::Color top, scene::Color bottom) {
    const float x0 = r.x * m_scale;
    const float y0 = r.y * m_scale;
    const float w = r.w * m_scale;
    const float h = r.h * m_scale;
    if (w <= 0 || h <= 0) return;
    const float rad = std::clamp(radius * m_scale, 0.0f, std::min(w, h) * 0.5f);
    const bool solid = top == bottom;
    const auto span = [&](float y, float rowH, float inset, scene::Color c) {
        setColor(c);
        const SDL_FRect fr{x0 + inset, y, w - 2 * inset, rowH};
        SDL_RenderFillRectF(m_renderer, &fr);
    };
    const auto insetAt = [&](float yMid) {
        float d = 0;
        if (yMid < y0 + rad) d = y0 + rad - yMid;
        else if (yMid > y0 + h - rad) d = yMid - (y0 + h - rad);
        else return 0.0f;
        return rad - std::sqrt(std::max(0.0f, rad * rad - d * d));
    };
    if (solid) {
        // Corner rows one by one; the straight middle in one span.
        const float cornerRows = std::ceil(rad);
        for (float y = y0; y < y0 + cornerRows; y += 1.0f) span(y, 1.0f, insetAt(y + 0.5f), top);
        if (h - 2 * cornerRows > 0) span(y0 + cornerRows, h - 2 * cornerRows, 0.0f, top);
        for (float y = std::max(y0 + cornerRows, y0 + h - cornerRows); y < y0 + h; y += 1.0f)
            span(y, std::min(1.0f, y0 + h - y), insetAt(y + 0.5f), top);
        return;
    }
    for (float y = y0; y < y0 + h; y += 1.0f) {
        const float rowH = std::min(1.0f, y0 + h - y);
        span(y, rowH, insetAt(y + 0.5f), top.mix(bottom, (y + 0.5f - y0) / h));
    }
}

void SdlCanvas::fan(const std::vector<scene::Vec2>& outline, scene::Color top, scene::Color bottom, float y0, float h) {
    if (outline.size() < 3) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> v;
    v.reserve(outline.size() + 1);
    const auto vertex = [&](scene::Vec2 p) {
        const float t = h > 0 ? (p.y - y0) / h : 0.0f;
        return SDL_Vertex{{p.x * m_scale, p.y * m_scale}, toSdl(top.mix(bottom, t)), {0, 0}};
    };
    scene::Vec2 c{0, 0};
    for (const auto& p : outline) c = c + p;
    c = c * (1.0f / static_cast<float>(outline.size()));
    v.push_back(vertex(c));
    for (const auto& p : outline) v.push_back(vertex(p));
    std::vector<int> idx;
    idx.reserve(outline.size() * 3);
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        idx.push_back(1 + (i + 1) % n);
    }
    SDL_RenderGeometry(m_renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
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
    fillRows({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, radius, c, c);
}

void SdlCanvas::fillPolygon(std::span<const scene::Vec2> points, scene::Color c) {
    fan(std::vector<scene::Vec2>(points.begin(), points.end()), c, c, 0, 0);
}

const FittedText& SdlCanvas::layout(std::string_view text, float maxWidth, float maxHeight, int px, bool bold) {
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

const SdlCanvas::CachedText* SdlCanvas::textTexture(TTF_Font* font, const std::string& text, scene::Color color) {
    char head[64];
    std::snprintf(head, sizeof head, "%p#%02x%02x%02x%02x|", static_cast<void*>(font), color.r, color.g, color.b, color.a);
    std::string key = head + text;
    auto it = m_texts.find(key);
    if (it != m_texts.end()) {
        it->second.usedAt = m_frame;
        return &it->second;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (s == nullptr) return nullptr;
    CachedText t;
    t.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    t.w = s->w;
    t.h = s->h;
    t.usedAt = m_frame;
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
    for (std::size_t i = 0; i < plain.size() && i < drawn.size(); ++i) {
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(plain[i].font, plain[i].text.c_str(), &w, &h);
        if (const CachedText* t = textTexture(drawn[i].font, drawn[i].text, color)) {
            const SDL_FRect dst{x - static_cast<float>(outline), y - static_cast<float>(outline), static_cast<float>(t->w),
                                static_cast<float>(t->h)};
            SDL_RenderCopyF(m_renderer, t->texture, nullptr, &dst);
        }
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
    const int px = fitted.pixelSize;
    const std::vector<std::string>& lines = fitted.lines;
    const int lineHeight = m_fonts.lineHeight(px, style.bold);
    const float total = static_cast<float>(lineHeight) * static_cast<float>(lines.size());
    float y = box.y * m_scale + (box.h * m_scale - total) * 0.5f;
    const int outline = style.outline.a > 0 ? static_cast<int>(std::lround(style.outlineWidth * m_scale)) : 0;
    for (const std::string& line : lines) {
        const float w = static_cast<float>(m_fonts.measure(line, px, style.bold));
        float x = boxX;
        if (style.align == scene::TextAlign::Center) x = boxX + (boxW - w) * 0.5f;
        if (style.align == scene::TextAlign::Right) x = boxX + boxW - w;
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
        m_imageW = std::max(m_imageW, image.width);
        m_imageH = std::max(m_imageH, image.height);
        m_image = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, m_imageW, m_imageH);
        if (m_image == nullptr) return;
        SDL_SetTextureBlendMode(m_image, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_image, SDL_ScaleModeLinear);
    }
    const SDL_Rect area{0, 0, image.width, image.height};
    if (SDL_UpdateTexture(m_image, &area, image.rgba, image.pitch) != 0) return;
    const SDL_FRect dst{box.x * m_scale, box.y * m_scale, box.w * m_scale, box.h * m_scale};
    SDL_RenderCopyF(m_renderer, m_image, &area, &dst);
}

}  // namespace platform::render
