/*
 * Small value types for 2D and 3D coordinates, with the arithmetic that placement and layout need.
 * Equality is exact per component, with no tolerance, so results of rounding may compare unequal.
 */
#pragma once

#include <cmath>
#include <tuple>

#include <mivo/Export.h>

namespace Mivo::platform::scene {

struct MIVO_EXPORT Vec2 {
    float x = 0;
    float y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    bool operator==(const Vec2& o) const { return std::tie(x, y) == std::tie(o.x, o.y); }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct MIVO_EXPORT Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    Vec2 xy() const { return {x, y}; }
    bool operator==(const Vec3& o) const { return std::tie(x, y, z) == std::tie(o.x, o.y, o.z); }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
};

// Moves `from` toward `to` by at most `maxDistance`, never past it.
inline Vec2 moveTowards(Vec2 from, Vec2 to, float maxDistance) {
    const Vec2 d = to - from;
    const float len = d.length();
    // Returning the target itself makes arrival exact, and the zero test keeps a negative distance
    // from dividing by zero. From (0, 0) to (3, 4) with a distance of 2, the length is 5 and the
    // result (1.2, 1.6).
    if (len <= maxDistance || len == 0.0f) return to;
    return from + d * (maxDistance / len);
}

}  // namespace Mivo::platform::scene
