#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include <mivo/platform/core/Span.h>
#include <mivo/Export.h>
#include <mivo/platform/scene/Color.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

// A rectangle in screen pixels; y grows downward.
struct MIVO_EXPORT RectF {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const RectF& o) const { return std::tie(x, y, w, h) == std::tie(o.x, o.y, o.w, o.h); }
    bool operator!=(const RectF& o) const { return !(*this == o); }
};

// Pixels in rows from the top, four bytes each in the order R, G, B, A, with
// straight (not premultiplied) alpha. The memory stays the caller's.
struct MIVO_EXPORT ImagePixels {
    const std::uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes from one row to the next
};

enum class TextAlign { Left, Center, Right };

struct MIVO_EXPORT TextStyle {
    float size = 32;  // pixel height of the font
    Color color{40, 40, 40, 255};
    bool bold = false;
    TextAlign align = TextAlign::Center;
    Color outline{0, 0, 0, 0};  // drawn when its alpha and `outlineWidth` are above zero
    float outlineWidth = 0;
    Color shadow{0, 0, 0, 0};   // drawn when its alpha is above zero
    Vec2 shadowOffset{0, 3};
};

// What the scene draws onto, in screen pixels. The render backend implements it
// (SDL2 in a window, or its software renderer headless); tests record the calls.
class MIVO_EXPORT Canvas {
public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void clear(Color color) = 0;
    virtual void fillRect(const RectF& rect, Color color) = 0;
    virtual void fillGradient(const RectF& rect, Color top, Color bottom) = 0;
    virtual void fillRoundedRect(const RectF& rect, float radius, Color color) = 0;
    // A vertical gradient inside rounded corners.
    virtual void fillRoundedGradient(const RectF& rect, float radius, Color top, Color bottom) = 0;
    virtual void fillCircle(Vec2 center, float radius, Color color) = 0;
    // A convex polygon, points in order.
    virtual void fillPolygon(Span<const Vec2> points, Color color) = 0;
    // UTF-8 text laid out inside `box`: lines broken at "\n" and wrapped to the
    // box's width, the block centred vertically, each line aligned by the style.
    virtual void drawText(std::string_view utf8, const RectF& box, const TextStyle& style) = 0;
    // An image laid over what is drawn, stretched (filtered) to fill `box`: layers that
    // are computed per frame, such as the water. The image may be part of a larger one
    // (its pitch is the larger one's).
    virtual void drawImage(const ImagePixels& image, const RectF& box) = 0;
};

}  // namespace Mivo::platform::scene
