/*
 * Works out a widget's screen rectangle and scale through the layout functions, from the engine's
 * screen size for queries and from the draw context's size for drawing.
 */
#include <mivo/platform/ui/Widget.h>

#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Layout.h>

namespace Mivo::platform::ui {

scene::RectF Widget::screenRect() const {
    const scene::Engine* e = engine();
    if (e == nullptr) return {};
    return ui::screenRect(*object(), e->screenWidth(), e->screenHeight());
}

// Outside an engine there is no screen size to scale by, so the factor is 1.
float Widget::scale() const {
    const scene::Engine* e = engine();
    return e ? uiScale(e->screenWidth(), e->screenHeight()) : 1.0f;
}

void Widget::draw(scene::DrawContext& context) {
    if (object() == nullptr) return;
    const scene::RectF r = ui::screenRect(*object(), context.screenWidth, context.screenHeight);
    drawIn(context.canvas, r, uiScale(context.screenWidth, context.screenHeight));
}

}  // namespace Mivo::platform::ui
