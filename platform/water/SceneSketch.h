#pragma once

#include <mivo/platform/water/RgbaImage.h>
#include <mivo/platform/water/WaterView.h>

namespace Mivo::platform::physics {
class PhysicsWorld;
}

namespace Mivo::platform::water {

// Flat, anti-aliased drawing of a world's colliders: enough to see the water against its
// platforms and walls in headless screenshots and tests (the game draws its own art).
class SceneSketch {
public:
    static void drawColliders(const physics::PhysicsWorld& world, const WaterView& view, RgbaImage& target,
                              Rgba solid = {92, 70, 52, 255}, Rgba sensor = {90, 170, 90, 140});
    // A top-to-bottom gradient.
    static void drawSky(RgbaImage& target, Rgba top, Rgba bottom);
};

}  // namespace Mivo::platform::water
