/*
 * Describes the starting state of a body as plain values, which PhysicsWorld::createBody copies
 * into a Box2D body definition. The factories set type, position and angle; everything else keeps
 * its default until the caller changes it.
 */
#pragma once

#include <mivo/platform/physics/PhysicsTypes.h>

namespace Mivo::platform::physics {

struct BodyDesc {
    BodyType type = BodyType::Static;
    Vec2 position;
    float angle = 0.0f;  // radians, counter-clockwise
    Vec2 linearVelocity;
    float angularVelocity = 0.0f;  // radians per second
    // A factor on the world's gravity: 0 makes a dynamic body float, and a negative value makes it
    // fall upward.
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool fixedRotation = false;
    // Continuous collision against other dynamic bodies (Box2D's bullet flag).
    bool bullet = false;

    static BodyDesc of(BodyType type, Vec2 position, float angle = 0.0f) {
        BodyDesc d;
        d.type = type;
        d.position = position;
        d.angle = angle;
        return d;
    }
    static BodyDesc staticAt(Vec2 position, float angle = 0.0f) { return of(BodyType::Static, position, angle); }
    static BodyDesc kinematicAt(Vec2 position, float angle = 0.0f) { return of(BodyType::Kinematic, position, angle); }
    static BodyDesc dynamicAt(Vec2 position, float angle = 0.0f) { return of(BodyType::Dynamic, position, angle); }
};

}  // namespace Mivo::platform::physics
