/*
 * Draws a filled box or circle centred on its object's position, converting world units to pixels
 * through the draw context. A circle returns early, an unturned box goes out as a plain or rounded
 * rectangle, and a turned box is rotated here and sent as a four-point polygon.
 */
#include <mivo/platform/scene/Shape.h>

#include <array>
#include <cmath>
#include <numbers>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/SceneObject.h>

namespace Mivo::platform::scene {

void Shape::configure(ComponentSettings& s) {
    // The choice index is cast straight to Kind, so the names must stay in the order of the enum.
    kind = static_cast<Kind>(s.choice("shape", {"box", "circle"}, 0));
    size = s.vec2("size", size);
    color = s.color("color", color);
    corner = s.number("corner", corner);
    m_order = s.number("order", m_order);
}

void Shape::draw(DrawContext& context) {
    if (object() == nullptr) return;
    const Vec2 c = context.toScreen(object()->position().xy());
    if (kind == Kind::Circle) {
        context.canvas.fillCircle(c, context.toPixels(size.x * 0.5f), color);
        return;
    }
    const float w = context.toPixels(size.x);
    const float h = context.toPixels(size.y);
    const float rotation = object()->rotation();
    // Whole turns such as -360 or 720 leave a remainder of zero and take the axis-aligned path,
    // the one where corner is applied.
    if (std::fmod(std::fabs(rotation), 360.0f) < 0.001f) {
        const RectF r{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        if (corner > 0) {
            context.canvas.fillRoundedRect(r, context.toPixels(corner), color);
        } else {
            context.canvas.fillRect(r, color);
        }
        return;
    }
    // Screen y grows downward, so a counter-clockwise world turn is clockwise in pixels.
    const float a = -rotation * std::numbers::pi_v<float> / 180.0f;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    // Listed in order around the box, so the polygon's edges do not cross. For a 4 by 2 pixel box
    // turned 90 degrees, ca is 0 and sa is -1, and the top-left corner (-2, -1) lands at (-1, 2),
    // the bottom left.
    const std::array<Vec2, 4> corners = {Vec2{-w * 0.5f, -h * 0.5f}, Vec2{w * 0.5f, -h * 0.5f},
                                         Vec2{w * 0.5f, h * 0.5f}, Vec2{-w * 0.5f, h * 0.5f}};
    std::array<Vec2, 4> pts{};
    for (std::size_t i = 0; i < 4; ++i)
        pts[i] = {c.x + corners[i].x * ca - corners[i].y * sa, c.y + corners[i].x * sa + corners[i].y * ca};
    context.canvas.fillPolygon(pts, color);
}

}  // namespace Mivo::platform::scene
