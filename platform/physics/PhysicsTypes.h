#pragma once

#include <cmath>
#include <cstdint>

namespace Mivo::platform::physics {

// A 2D vector in world units (the engine's units: one unit is about one metre).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

// How a body moves: static bodies never move, kinematic bodies move only as the game
// sets their transform or velocity, dynamic bodies are moved by the simulation.
enum class BodyType { Static, Kinematic, Dynamic };

// Identities are never reused within a world, so a stale one simply finds nothing.
using BodyId = std::uint32_t;
using ColliderId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;
inline constexpr ColliderId kNoCollider = 0;

}  // namespace Mivo::platform::physics
