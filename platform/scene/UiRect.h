#pragma once

#include <algorithm>

#include <mivo/Export.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

// The reference screen the user interface is laid out on, scaled evenly to fit the real one.
inline constexpr float kUiReferenceWidth = 720.0f;
inline constexpr float kUiReferenceHeight = 1280.0f;

inline float uiReferenceScale(int screenWidth, int screenHeight) {
    return std::min(static_cast<float>(screenWidth) / kUiReferenceWidth,
                    static_cast<float>(screenHeight) / kUiReferenceHeight);
}

// Where a user-interface object sits inside its parent's rectangle (the screen
// for a root object). Units are pixels of the reference screen (720 x 1280),
// scaled to the real screen; y grows downward.
struct MIVO_EXPORT UiRect {
    Vec2 anchor{0.5f, 0.5f};  // the point of the parent, 0..1 in each axis
    Vec2 pivot{0.5f, 0.5f};   // the point of this rectangle placed on the anchor
    Vec2 size{100.0f, 100.0f};
    Vec2 offset{0.0f, 0.0f};  // from the anchor
    bool stretch = false;     // fills the parent, less `inset` on every side; anchor and size unused
    float inset = 0.0f;
};

}  // namespace Mivo::platform::scene
