#include "platform/ui/Text.h"

#include "platform/scene/ComponentSettings.h"

namespace platform::ui {

void Text::configure(scene::ComponentSettings& s) {
    m_text = s.string("text", m_text);
    style.size = s.number("size", style.size);
    style.color = s.color("color", style.color);
    style.bold = s.boolean("bold", style.bold);
    style.align = static_cast<scene::TextAlign>(
        s.choice("align", {"left", "center", "right"}, static_cast<int>(style.align)));
    style.outline = s.color("outline", style.outline);
    style.outlineWidth = s.number("outlineWidth", style.outlineWidth);
    style.shadow = s.color("shadow", style.shadow);
    style.shadowOffset = s.vec2("shadowOffset", style.shadowOffset);
}

void Text::drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) {
    if (m_text.empty()) return;
    scene::TextStyle scaled = style;
    scaled.size *= scale;
    scaled.outlineWidth *= scale;
    scaled.shadowOffset = scaled.shadowOffset * scale;
    canvas.drawText(m_text, rect, scaled);
}

}  // namespace platform::ui
