#pragma once

namespace Mivo::platform::physics {

class PhysicsWorld;

// Something that simulates beside the rigid bodies in the same fixed step (the water).
// The world calls `step` right after the rigid bodies have moved, then, once every
// participant has stepped and the world's own contacts are delivered, `deliverContacts`.
class StepParticipant {
public:
    virtual ~StepParticipant() = default;
    virtual void step(PhysicsWorld& world, float dt) = 0;
    virtual void deliverContacts() = 0;
    // The world is going away; drop every reference to it.
    virtual void worldDestroyed() = 0;
};

}  // namespace Mivo::platform::physics
