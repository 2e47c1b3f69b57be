#pragma once

#include <mivo/Export.h>
#include <mivo/platform/scene/Canvas.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::ui {

// A component of the user interface: drawn by the UiSystem in its object's
// rectangle (see Layout.h), above the world, parents before children.
class MIVO_EXPORT Widget : public scene::Component {
public:
    scene::DrawPass drawPass() const override { return scene::DrawPass::Ui; }
    void draw(scene::DrawContext& context) override;

    // Controls take the pointer: they count for the pointer-over-control test,
    // and presses go to the topmost one.
    virtual bool isControl() const { return false; }
    virtual void pointerDown(scene::Vec2) {}
    virtual void pointerDrag(scene::Vec2) {}
    // The press ended; `inside` when it ended over this control.
    virtual void pointerUp(scene::Vec2, bool inside) { (void)inside; }

    // The rectangle on the screen, in pixels; empty outside an engine.
    scene::RectF screenRect() const;
    float scale() const;

protected:
    virtual void drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) = 0;
};

}  // namespace Mivo::platform::ui
