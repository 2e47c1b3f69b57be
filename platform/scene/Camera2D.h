#pragma once

#include "platform/scene/Color.h"
#include "platform/scene/Vector.h"

namespace platform::scene {

// The scene's 2D view: world units, y up, mapped onto the screen so that
// `height` world units fill the screen's height. Also the scene's backdrop.
struct Camera2D {
    Vec2 center{0, 0};
    float height = 16.0f;
    Color backgroundTop{126, 200, 240, 255};
    Color backgroundBottom{200, 236, 246, 255};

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
};

}  // namespace platform::scene
