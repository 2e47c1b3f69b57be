/*
 * Connects widgets to the layout: draw works out the rectangle and scale from the context's screen
 * size and hands both to drawIn. Outside drawing, the same answers come from the engine's screen
 * size.
 */
#include "platform/ui/Widget.h"

#include "platform/scene/DrawContext.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Layout.h"

namespace platform::ui {

scene::RectF Widget::screenRect() const {
    const scene::Engine* e = engine();
    if (e == nullptr) return {};
    // The qualifier is needed because the member of the same name hides the free function.
    return ui::screenRect(*object(), e->screenWidth(), e->screenHeight());
}

float Widget::scale() const {
    const scene::Engine* e = engine();
    return e ? uiScale(e->screenWidth(), e->screenHeight()) : 1.0f;
}

void Widget::draw(scene::DrawContext& context) {
    if (object() == nullptr) return;
    const scene::RectF r = ui::screenRect(*object(), context.screenWidth, context.screenHeight);
    drawIn(context.canvas, r, uiScale(context.screenWidth, context.screenHeight));
}

}  // namespace platform::ui
