/*
 * Paints a panel in layers from back to front: shadow, border, then fill. The colours come in as
 * arguments to the shared drawing routine, so a derived widget can vary them for a state without
 * touching its settings, while shape, corner, border and shadow offset are read from the fields.
 * Lengths held in reference pixels are multiplied by the scale on the way.
 */
#include <mivo/platform/ui/Panel.h>

#include <algorithm>

#include <mivo/platform/scene/ComponentSettings.h>

namespace Mivo::platform::ui {

void Panel::configure(scene::ComponentSettings& s) {
    // The index is cast to Shape, so the names must follow the enum's order.
    shape = static_cast<Shape>(s.choice("shape", {"rect", "ellipse"}, static_cast<int>(shape)));
    color = s.color("color", color);
    colorBottom = s.color("colorBottom", colorBottom);
    corner = s.number("corner", corner);
    border = s.color("border", border);
    borderWidth = s.number("borderWidth", borderWidth);
    shadow = s.color("shadow", shadow);
    shadowOffset = s.vec2("shadowOffset", shadowOffset);
    blocksPointer = s.boolean("blocksPointer", blocksPointer);
}

namespace {

void fillShape(scene::Canvas& canvas, const scene::RectF& r, Panel::Shape shape, float radius, scene::Color c) {
    // Skips clear colours and empty areas, including an inner area made negative by a border wider
    // than half the panel.
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    if (shape == Panel::Shape::Ellipse) {
        // Ellipses in this interface are circles: the smaller side sets the radius.
        canvas.fillCircle(r.center(), std::min(r.w, r.h) * 0.5f, c);
    } else if (radius > 0) {
        canvas.fillRoundedRect(r, radius, c);
    } else {
        canvas.fillRect(r, c);
    }
}

}  // namespace

void Panel::drawLook(scene::Canvas& canvas, const scene::RectF& rect, float scale, scene::Color fill,
                     scene::Color fillBottom, scene::Color shadowColor) const {
    // Capped at half the shorter side, so a large corner gives a pill shape and opposite arcs
    // cannot overlap.
    const float radius = std::min(corner * scale, std::min(rect.w, rect.h) * 0.5f);
    if (shadowColor.a > 0) {
        const scene::RectF s{rect.x + shadowOffset.x * scale, rect.y + shadowOffset.y * scale, rect.w, rect.h};
        fillShape(canvas, s, shape, radius, shadowColor);
    }
    scene::RectF inner = rect;
    if (border.a > 0 && borderWidth > 0) {
        // The border is a full shape in the border colour with the fill laid over it, so a
        // translucent fill lets the border colour show through.
        fillShape(canvas, rect, shape, radius, border);
        const float bw = borderWidth * scale;
        inner = {rect.x + bw, rect.y + bw, rect.w - 2 * bw, rect.h - 2 * bw};
    }
    // Half the width lost is the border's thickness; taking it off keeps both curves concentric. A
    // radius of 12 with a border of 4 leaves 8 inside, and without a border the radius is
    // unchanged.
    const float innerRadius = std::max(0.0f, radius - (rect.w - inner.w) * 0.5f);
    // Gradients apply to rectangles; an ellipse falls through to the plain fill and its bottom
    // colour is ignored.
    if (fillBottom.a > 0 && shape == Shape::Rect && innerRadius <= 0) {
        canvas.fillGradient(inner, fill, fillBottom);
    } else if (fillBottom.a > 0 && shape == Shape::Rect) {
        canvas.fillRoundedGradient(inner, innerRadius, fill, fillBottom);
    } else {
        fillShape(canvas, inner, shape, innerRadius, fill);
    }
}

void Panel::drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) {
    drawLook(canvas, rect, scale, color, colorBottom, shadow);
}

}  // namespace Mivo::platform::ui
