/*
 * Holds a number within a range, maps pointer positions to it and draws it as a filled track. Both
 * the requested and the limited value are kept, and setting a value is the step that notifies the
 * listener, whether it comes from settings, code or a drag.
 */
#include <mivo/platform/ui/Slider.h>

#include <algorithm>

#include <mivo/platform/scene/ComponentSettings.h>

namespace Mivo::platform::ui {

void Slider::configure(scene::ComponentSettings& s) {
    const float lo = s.number("min", m_min);
    const float hi = s.number("max", m_max);
    // Written as a negation so that a NaN bound is reported too.
    if (!(hi > lo)) s.error("max must be above min");
    // The range goes in before the value, which would otherwise be limited by the old bounds.
    setRange(lo, hi);
    setValue(s.number("value", m_value));
    interactable = s.boolean("interactable", interactable);
    background = s.color("background", background);
    fill = s.color("fill", fill);
    handle = s.color("handle", handle);
    corner = s.number("corner", corner);
}

void Slider::setRange(float min, float max) {
    m_min = min;
    m_max = std::max(min, max);
    // Limits the request again, not the current value: a request of 150 held at 100 becomes 150
    // once max rises to 200. The listener is not called here.
    m_value = std::clamp(m_requested, m_min, m_max);
}

void Slider::setValue(float value) {
    m_requested = value;
    const float v = std::clamp(value, m_min, m_max);
    const bool changed = v != m_value;
    // Stored before the call, so a listener that reads value() sees the new one.
    m_value = v;
    if (changed && onValueChanged) onValueChanged(m_value);
}

void Slider::pointerDrag(scene::Vec2 at) {
    const scene::RectF r = screenRect();
    if (r.w <= 0) return;
    // On a 0 to 100 range with a track starting at 50 and 200 wide, a pointer at x 100 gives 25;
    // beyond either end it holds the limit.
    setValue(m_min + (m_max - m_min) * std::clamp((at.x - r.x) / r.w, 0.0f, 1.0f));
}

void Slider::drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) {
    const float radius = std::min(corner * scale, rect.h * 0.5f);
    canvas.fillRoundedRect(rect, radius, background);
    const float t = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f;
    const float inset = std::max(1.0f, rect.h * 0.12f);
    const scene::RectF track{rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset};
    const float w = track.w * t;
    // The fill is at least as wide as it is high, so small values keep their round ends, but never
    // wider than the track.
    if (w > 0.5f) canvas.fillRoundedRect({track.x, track.y, std::max(w, std::min(track.h, track.w)), track.h},
                                         std::max(0.0f, radius - inset), fill);
    if (handle.a > 0) canvas.fillCircle({track.x + w, rect.center().y}, rect.h * 0.75f, handle);
}

}  // namespace Mivo::platform::ui
