#pragma once

#include <optional>

#include <mivo/Export.h>
#include <mivo/platform/scene/Color.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

// The scene's 2D view: world units, y up, mapped onto the screen so that
// `height` world units fill the screen's height. Also the scene's backdrop.
struct MIVO_EXPORT Camera2D {
    // A part of the world that shows whole on every screen, between the bands the
    // screen's controls take at its top and bottom (in pixels of the 720 x 1280
    // reference screen, scaled as the controls are).
    struct Field {
        Vec2 min{-4.5f, -8.0f};
        Vec2 max{4.5f, 8.0f};
        float top = 0.0f;
        float bottom = 0.0f;
    };

    Vec2 center{0, 0};
    float height = 16.0f;
    Color backgroundTop{126, 200, 240, 255};
    Color backgroundBottom{200, 236, 246, 255};
    std::optional<Field> field;

    float pixelsPerUnit(int screenHeight) const { return static_cast<float>(screenHeight) / height; }
    Vec2 worldToScreen(Vec2 world, int screenWidth, int screenHeight) const {
        const float ppu = pixelsPerUnit(screenHeight);
        return {static_cast<float>(screenWidth) * 0.5f + (world.x - center.x) * ppu,
                static_cast<float>(screenHeight) * 0.5f - (world.y - center.y) * ppu};
    }
    Vec2 screenToWorld(Vec2 screen, int screenWidth, int screenHeight) const {
        const float ppu = pixelsPerUnit(screenHeight);
        return {center.x + (screen.x - static_cast<float>(screenWidth) * 0.5f) / ppu,
                center.y - (screen.y - static_cast<float>(screenHeight) * 0.5f) / ppu};
    }

    // The view on a screen of this size: with a field, the centre and height that show
    // it whole, as large as it fits, in the middle of the band the controls leave free;
    // without one, this camera as it is.
    Camera2D fittedTo(int screenWidth, int screenHeight) const;
};

}  // namespace Mivo::platform::scene
