#include <mivo/platform/ui/Button.h>

namespace Mivo::platform::ui {

void Button::configure(scene::ComponentSettings& s) {
    Panel::configure(s);
    pressedColor = s.color("pressedColor", pressedColor);
    interactable = s.boolean("interactable", interactable);
    m_bound = s.calls("onClick");
}

void Button::click() {
    if (!interactable) return;
    // Handlers may add handlers or remove this button: run a copy.
    const auto bound = m_bound;
    const auto handlers = m_handlers;
    for (const auto& call : bound) call.invoke();
    for (const auto& h : handlers) {
        if (h) h();
    }
}

void Button::pointerUp(scene::Vec2, bool inside) {
    m_pressed = false;
    if (inside) click();
}

void Button::drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) {
    scene::Color fill = color;
    scene::Color bottom = colorBottom;
    scene::Color under = shadow;
    scene::RectF r = rect;
    if (!interactable) {
        // Greyed whole, its shadow too: a coloured edge under a grey face still reads as live.
        fill = color.mix({160, 160, 160, color.a}, 0.6f);
        bottom = colorBottom.a ? colorBottom.mix({140, 140, 140, colorBottom.a}, 0.6f) : colorBottom;
        under = shadow.mix({110, 110, 110, shadow.a}, 0.6f);
    } else if (m_pressed) {
        fill = pressedColor.a ? pressedColor : color.mix({0, 0, 0, color.a}, 0.18f);
        bottom = colorBottom.a ? colorBottom.mix({0, 0, 0, colorBottom.a}, 0.18f) : colorBottom;
        // A pressed button sinks onto its shadow.
        const float sink = shadow.a ? shadowOffset.y * scale * 0.6f : 0.0f;
        r.y += sink;
    }
    drawLook(canvas, r, scale, fill, bottom, under);
}

}  // namespace Mivo::platform::ui
