#pragma once

#include <mivo/platform/physics/PhysicsTypes.h>

namespace Mivo::platform::physics {

// A contact that began between two colliders during the last step.
struct ContactBegin {
    ColliderId colliderA = kNoCollider;
    ColliderId colliderB = kNoCollider;
    BodyId bodyA = kNoBody;
    BodyId bodyB = kNoBody;
    // True when either collider is a sensor (the colliders overlap, nothing was pushed).
    bool sensor = false;
};

// Receives contact begins between colliders, once per touch, on the main thread after the
// step that found them (never from inside the solver, so it may create and destroy bodies).
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void onContactBegin(const ContactBegin& contact) = 0;
};

}  // namespace Mivo::platform::physics
