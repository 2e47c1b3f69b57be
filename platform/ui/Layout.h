#pragma once

#include <mivo/Export.h>
#include <mivo/platform/scene/Canvas.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/scene/UiRect.h>

namespace Mivo::platform::ui {

// The user interface is laid out on a reference screen of 720 x 1280 pixels,
// scaled evenly to fit the real screen; rectangles anchor to their parent's.
inline constexpr float kReferenceWidth = scene::kUiReferenceWidth;
inline constexpr float kReferenceHeight = scene::kUiReferenceHeight;

MIVO_EXPORT float uiScale(int screenWidth, int screenHeight);

// The object's rectangle on the screen, in pixels. An object without a rect
// (and a root's parent) takes its parent's rectangle, the whole screen at the top.
MIVO_EXPORT scene::RectF screenRect(const scene::SceneObject& object, int screenWidth, int screenHeight);

}  // namespace Mivo::platform::ui
