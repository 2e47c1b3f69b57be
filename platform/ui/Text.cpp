/*
 * Draws a line of text in its object's rectangle, with a style kept in reference pixels. Each draw
 * makes a scaled copy, greys it when the text belongs to a button that is not interactable, and
 * hands it to the canvas.
 */
#include <mivo/platform/ui/Text.h>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Button.h>

namespace Mivo::platform::ui {

void Text::configure(scene::ComponentSettings& s) {
    m_text = s.string("text", m_text);
    style.size = s.number("size", style.size);
    style.color = s.color("color", style.color);
    style.bold = s.boolean("bold", style.bold);
    // The index is cast to TextAlign, so the names must keep that enum's order.
    style.align = static_cast<scene::TextAlign>(
        s.choice("align", {"left", "center", "right"}, static_cast<int>(style.align)));
    style.outline = s.color("outline", style.outline);
    style.outlineWidth = s.number("outlineWidth", style.outlineWidth);
    style.shadow = s.color("shadow", style.shadow);
    style.shadowOffset = s.vec2("shadowOffset", style.shadowOffset);
}

// The label of a button that takes no presses is greyed with it.
bool Text::onDisabledButton() const {
    // Starts at the text's own object and climbs; the nearest button decides, even if one further
    // up is disabled.
    for (const scene::SceneObject* o = object(); o != nullptr; o = o->parent()) {
        if (const auto* button = o->getComponent<Button>()) return !button->interactable;
    }
    return false;
}

void Text::drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) {
    if (m_text.empty()) return;
    // A copy, because scaling the stored style in place would compound with every draw.
    scene::TextStyle scaled = style;
    if (onDisabledButton()) {
        // Each grey carries the alpha of the colour it is mixed into, so an outline or shadow that
        // is fully clear is not made visible by the greying.
        scaled.color = style.color.mix({200, 200, 200, style.color.a}, 0.5f);
        scaled.outline = style.outline.mix({110, 110, 110, style.outline.a}, 0.6f);
        scaled.shadow = style.shadow.mix({110, 110, 110, style.shadow.a}, 0.6f);
    }
    scaled.size *= scale;
    scaled.outlineWidth *= scale;
    scaled.shadowOffset = scaled.shadowOffset * scale;
    canvas.drawText(m_text, rect, scaled);
}

}  // namespace Mivo::platform::ui
