#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <mivo/platform/physics/PhysicsTypes.h>

namespace Mivo::platform::physics {

struct CircleShape {
    Vec2 center;
    float radius = 0.5f;
};

// A box given by its half extents, centred on `center` in the body and turned by `angle` (radians).
struct BoxShape {
    float halfWidth = 0.5f;
    float halfHeight = 0.5f;
    Vec2 center;
    float angle = 0.0f;
};

// A convex polygon of 3 to 8 vertices (Box2D's limit); the convex hull of the points is used.
struct PolygonShape {
    std::vector<Vec2> vertices;
};

// A two-sided segment.
struct EdgeShape {
    Vec2 v1;
    Vec2 v2;
};

// A run of connected segments; `loop` closes it (walls of a room are one loop).
struct ChainShape {
    std::vector<Vec2> vertices;
    bool loop = false;
};

using Shape = std::variant<CircleShape, BoxShape, PolygonShape, EdgeShape, ChainShape>;

// Everything a collider is made of. Positions are in the body's own frame.
struct ColliderDesc {
    Shape shape = CircleShape{};
    bool isSensor = false;
    float density = 1.0f;
    float friction = 0.2f;
    float restitution = 0.0f;
    // Whether water drops collide with (or, for a sensor, report touching) this collider.
    bool touchesWater = true;

    // Empty when the description can be built; otherwise why not, in one line.
    std::optional<std::string> fault() const;

    static ColliderDesc of(Shape s) {
        ColliderDesc d;
        d.shape = std::move(s);
        return d;
    }
    static ColliderDesc circle(float radius, Vec2 center = {}) { return of(CircleShape{center, radius}); }
    static ColliderDesc box(float halfWidth, float halfHeight, Vec2 center = {}, float angle = 0.0f) {
        return of(BoxShape{halfWidth, halfHeight, center, angle});
    }
    static ColliderDesc polygon(std::vector<Vec2> vertices) { return of(PolygonShape{std::move(vertices)}); }
    static ColliderDesc edge(Vec2 v1, Vec2 v2) { return of(EdgeShape{v1, v2}); }
    static ColliderDesc chain(std::vector<Vec2> vertices, bool loop) { return of(ChainShape{std::move(vertices), loop}); }
    ColliderDesc asSensor() const {
        ColliderDesc d = *this;
        d.isSensor = true;
        return d;
    }
};

}  // namespace Mivo::platform::physics
