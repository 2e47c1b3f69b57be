#pragma once

#include <mivo/Export.h>
#include <mivo/platform/scene/Camera2D.h>
#include <mivo/platform/scene/Canvas.h>

namespace Mivo::platform::scene {

// What a drawing component or system gets: the canvas and the view.
struct MIVO_EXPORT DrawContext {
    Canvas& canvas;
    const Camera2D& camera;
    int screenWidth = 0;
    int screenHeight = 0;

    Vec2 toScreen(Vec2 world) const { return camera.worldToScreen(world, screenWidth, screenHeight); }
    float toPixels(float worldLength) const { return worldLength * camera.pixelsPerUnit(screenHeight); }
};

}  // namespace Mivo::platform::scene
