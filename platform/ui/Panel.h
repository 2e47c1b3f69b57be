#pragma once

#include <mivo/Export.h>
#include <mivo/platform/scene/Color.h>
#include <mivo/platform/ui/Widget.h>

namespace Mivo::platform::ui {

// A filled area of the user interface: a rectangle (rounded when `corner` is
// above zero), or an ellipse, with an optional vertical gradient, border and
// drop shadow. Hide it by making its object inactive. A panel that blocks the
// pointer counts as a control (an overlay, a modal card).
//
// Settings: "shape" ("rect" | "ellipse"), "color", "colorBottom", "corner",
// "border", "borderWidth", "shadow", "shadowOffset", "blocksPointer".
class MIVO_EXPORT Panel : public Widget {
public:
    void configure(scene::ComponentSettings& settings) override;
    bool isControl() const override { return blocksPointer; }

    enum class Shape { Rect, Ellipse };
    Shape shape = Shape::Rect;
    scene::Color color{255, 255, 255, 255};
    scene::Color colorBottom{0, 0, 0, 0};  // no gradient while its alpha is zero
    float corner = 0;                      // reference pixels
    scene::Color border{0, 0, 0, 0};
    float borderWidth = 0;
    scene::Color shadow{0, 0, 0, 0};
    scene::Vec2 shadowOffset{0, 6};
    bool blocksPointer = false;

protected:
    void drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) override;
    // Draws the panel's look with `fill` as its colour and `shadowColor` under it.
    void drawLook(scene::Canvas& canvas, const scene::RectF& rect, float scale, scene::Color fill,
                  scene::Color fillBottom, scene::Color shadowColor) const;
};

}  // namespace Mivo::platform::ui
