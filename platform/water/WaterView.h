#pragma once

#include <mivo/platform/physics/PhysicsTypes.h>

namespace Mivo::platform::water {

// Which part of the world an image shows: world x grows to the right, world y upwards,
// pixel y downwards.
struct WaterView {
    physics::Vec2 worldMin{-5.0f, -5.0f};
    physics::Vec2 worldMax{5.0f, 5.0f};
    int width = 800;
    int height = 800;

    float pixelsPerUnitX() const { return static_cast<float>(width) / (worldMax.x - worldMin.x); }
    float pixelsPerUnitY() const { return static_cast<float>(height) / (worldMax.y - worldMin.y); }
    float toPixelX(float x) const { return (x - worldMin.x) * pixelsPerUnitX(); }
    float toPixelY(float y) const { return (worldMax.y - y) * pixelsPerUnitY(); }
    float toWorldX(float px) const { return worldMin.x + px / pixelsPerUnitX(); }
    float toWorldY(float py) const { return worldMax.y - py / pixelsPerUnitY(); }
};

}  // namespace Mivo::platform::water
