#pragma once

#include <mivo/platform/physics/PhysicsTypes.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::world {

// What makes a scene object a 2D body, whatever simulates it: a rigid body of the physics
// world (RigidBody2D) or a drop of the water (WaterDrop). Its object's position and rotation
// are the body's, kept in step by the physics system.
class Body2D : public scene::Component {
public:
    virtual physics::BodyType bodyType() const = 0;
    // World units per second.
    virtual scene::Vec2 velocity() const = 0;
    // Taking part in the simulation: its object is active and the body is in play.
    virtual bool simulated() const = 0;
};

}  // namespace Mivo::platform::world
