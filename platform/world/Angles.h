#pragma once

#include <numbers>

namespace Mivo::platform::world {

// Scene files and scene objects turn in degrees, the physics world in radians.
inline constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

}  // namespace Mivo::platform::world
