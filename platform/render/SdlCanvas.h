#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <mivo/platform/render/LineBreaking.h>
#include <mivo/platform/scene/Canvas.h>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace Mivo::platform::render {

class FontSet;

// The scene's Canvas on an SDL_Renderer (the software renderer over a surface, or
// any renderer). It draws `scale` times larger than the screen it stands for (a
// picture drawn at twice the screen's size, filtered down when saved); callers keep
// working in screen pixels. Shape edges are blended by how much of each pixel they
// cover, so a frame drawn at the screen's own size has smooth edges too.
class SdlCanvas final : public scene::Canvas {
public:
    // With `pixels` (the surface a software renderer draws on), shapes are written into
    // it directly; texts and images still go through the renderer.
    SdlCanvas(SDL_Renderer* renderer, FontSet& fonts, SDL_Surface* pixels = nullptr);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // The screen this frame stands for, and how much larger it is drawn.
    void beginFrame(int width, int height, float scale);
    // Forgets the texts not drawn for a while.
    void endFrame();

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void clear(scene::Color color) override;
    void fillRect(const scene::RectF& rect, scene::Color color) override;
    void fillGradient(const scene::RectF& rect, scene::Color top, scene::Color bottom) override;
    void fillRoundedRect(const scene::RectF& rect, float radius, scene::Color color) override;
    void fillRoundedGradient(const scene::RectF& rect, float radius, scene::Color top, scene::Color bottom) override;
    void fillCircle(scene::Vec2 center, float radius, scene::Color color) override;
    void fillPolygon(Mivo::platform::Span<const scene::Vec2> points, scene::Color color) override;
    void drawText(std::string_view utf8, const scene::RectF& box, const scene::TextStyle& style) override;
    void drawImage(const scene::ImagePixels& image, const scene::RectF& box) override;

    std::size_t cachedTexts() const { return m_texts.size(); }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        std::uint64_t usedAt = 0;
    };
    struct CachedLayout {
        FittedText fitted;
        std::uint64_t usedAt = 0;
    };
    const FittedText& layout(std::string_view text, float maxWidth, float maxHeight, int pixelSize, bool bold);
    const CachedText* textTexture(TTF_Font* font, const std::string& text, scene::Color color);
    void drawLine(const std::string& line, float x, float y, int pixelSize, bool bold, int outline, scene::Color color);
    // Where a shape crosses one height: its left and right x in device pixels, none when
    // right is not past left.
    struct Extent {
        float left = 0;
        float right = 0;
    };
    static constexpr int kSubRows = 4;
    void coverRow(float y, const Extent (&rows)[kSubRows], scene::Color color);
    void fillConvex(Mivo::platform::Span<const scene::Vec2> points, scene::Color color);
    void span(float y, float rowHeight, float left, float right, scene::Color color);
    void fillDevice(float x, float y, float w, float h, scene::Color c);
    void flushQueued();
    void fillRows(const scene::RectF& r, float radius, scene::Color top, scene::Color bottom);

    SDL_Renderer* m_renderer;
    FontSet& m_fonts;
    SDL_Surface* m_pixels;
    bool m_queued = false;  // the renderer holds drawing not yet on the surface
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1;
    std::uint64_t m_frame = 0;
    std::map<std::string, CachedText> m_texts;
    std::map<std::string, CachedLayout> m_layouts;
    // Images are uploaded into one streaming texture, made again when their size changes.
    SDL_Texture* m_image = nullptr;
    int m_imageW = 0;
    int m_imageH = 0;
};

}  // namespace Mivo::platform::render
