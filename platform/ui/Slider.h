#pragma once

#include <functional>

#include <mivo/Export.h>
#include <mivo/platform/scene/Color.h>
#include <mivo/platform/ui/Widget.h>

namespace Mivo::platform::ui {

// A slider with a range: a track, a fill up to the value and an optional
// handle. The value is kept inside [min, max]; `requestedValue` is what was last
// asked for, before that limit. An interactable slider follows the pointer.
//
// Settings: "min", "max", "value", "interactable", "background", "fill",
// "handle" (no handle while its alpha is zero), "corner".
class MIVO_EXPORT Slider : public Widget {
public:
    void configure(scene::ComponentSettings& settings) override;
    bool isControl() const override { return interactable; }

    void setValue(float value);
    // The operation scene files call.
    void SetValue(float value) { setValue(value); }
    float value() const { return m_value; }
    float requestedValue() const { return m_requested; }
    void setRange(float min, float max);
    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }

    std::function<void(float)> onValueChanged;
    bool interactable = false;
    scene::Color background{0, 0, 0, 60};
    scene::Color fill{90, 200, 250, 255};
    scene::Color handle{0, 0, 0, 0};
    float corner = 12;

    void pointerDown(scene::Vec2 at) override { pointerDrag(at); }
    void pointerDrag(scene::Vec2 at) override;

protected:
    void drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) override;

private:
    float m_min = 0;
    float m_max = 100;
    float m_value = 0;
    float m_requested = 0;
};

}  // namespace Mivo::platform::ui
