#include <mivo/platform/scene/Camera2D.h>

#include <algorithm>

#include <mivo/platform/scene/UiRect.h>

namespace Mivo::platform::scene {

Camera2D Camera2D::fittedTo(int screenWidth, int screenHeight) const {
    if (!field || screenWidth <= 0 || screenHeight <= 0) return *this;
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    const float scale = uiReferenceScale(screenWidth, screenHeight);
    const float top = field->top * scale;
    const float bottom = field->bottom * scale;
    const float band = std::max(1.0f, h - top - bottom);
    const float fieldW = std::max(1e-3f, field->max.x - field->min.x);
    const float fieldH = std::max(1e-3f, field->max.y - field->min.y);
    const float ppu = std::min(w / fieldW, band / fieldH);
    Camera2D out = *this;
    out.field.reset();
    out.height = h / ppu;
    // The field's middle sits in the middle of the free band, which is off the screen's
    // middle by half the difference of the two bands.
    out.center = {(field->min.x + field->max.x) * 0.5f,
                  (field->min.y + field->max.y) * 0.5f - (bottom - top) * 0.5f / ppu};
    return out;
}

}  // namespace Mivo::platform::scene
