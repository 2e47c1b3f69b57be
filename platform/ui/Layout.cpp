/*
 * Turns the nested anchors, pivots and offsets of an object's ancestors into one pixel rectangle,
 * recomputed from the root on each call.
 */
#include <mivo/platform/ui/Layout.h>

#include <algorithm>

namespace Mivo::platform::ui {

float uiScale(int screenWidth, int screenHeight) {
    return scene::uiReferenceScale(screenWidth, screenHeight);
}

scene::RectF screenRect(const scene::SceneObject& object, int screenWidth, int screenHeight) {
    // The parent is resolved first by recursion, since anchors and insets are relative to its
    // finished rectangle.
    const scene::RectF parent =
        object.parent() ? screenRect(*object.parent(), screenWidth, screenHeight)
                        : scene::RectF{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    if (!object.rect()) return parent;
    const scene::UiRect& r = *object.rect();
    const float s = uiScale(screenWidth, screenHeight);
    if (r.stretch) {
        const float inset = r.inset * s;
        // An inset wider than half the parent gives a size of zero, not a negative one.
        return {parent.x + inset, parent.y + inset, std::max(0.0f, parent.w - 2 * inset),
                std::max(0.0f, parent.h - 2 * inset)};
    }
    const float w = r.size.x * s;
    const float h = r.size.y * s;
    const float ax = parent.x + parent.w * r.anchor.x + r.offset.x * s;
    const float ay = parent.y + parent.h * r.anchor.y + r.offset.y * s;
    // On a 720 x 1280 screen, a root with anchor (0.5, 0.2), centred pivot and size 600 x 120 has
    // its anchor at (360, 256) and its corner at (60, 196).
    return {ax - w * r.pivot.x, ay - h * r.pivot.y, w, h};
}

}  // namespace Mivo::platform::ui
