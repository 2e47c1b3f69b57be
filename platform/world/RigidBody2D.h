#pragma once

#include <mivo/platform/physics/BodyDesc.h>
#include <mivo/platform/physics/PhysicsBody.h>
#include <mivo/platform/world/Body2D.h>
#include <mivo/platform/world/PhysicsSystem.h>

namespace Mivo::platform::world {

// A rigid body of the physics world on its scene object. Static and kinematic bodies follow
// their object: moving or turning the object (a platform the player turns) moves the body
// at the next fixed step, and the water is swept along with it. A dynamic body moves its
// object after every step; moving the object by hand puts the body there. An inactive
// object's body takes no part in the simulation. Its colliders are Collider2D components on
// the same object.
//
// Settings: "bodyType" ("static" | "kinematic" | "dynamic", default dynamic), "gravityScale",
// "linearDamping", "angularDamping", "fixedRotation", "bullet", "velocity" ([x, y] units per
// second), "angularVelocity" (degrees per second).
class RigidBody2D : public Body2D, public PhysicsSystem::Member {
public:
    void configure(scene::ComponentSettings& settings) override;
    void awake() override;
    void onDestroy() override;

    physics::BodyType bodyType() const override { return m_desc.type; }
    scene::Vec2 velocity() const override;
    bool simulated() const override;

    // The body, made on first use (a collider of the object may ask before this awakes).
    physics::PhysicsBody& body();
    const physics::BodyDesc& description() const { return m_desc; }

    // PhysicsSystem::Member
    void beforeStep(PhysicsSystem&) override;
    void afterStep(PhysicsSystem&) override;
    void syncActivity() override;

private:
    physics::BodyDesc m_desc = physics::BodyDesc::of(physics::BodyType::Dynamic, {});
    physics::PhysicsBody m_body;
    PhysicsSystem* m_system = nullptr;
    bool m_made = false;
    // The pose the body and the object last agreed on: a different object pose was set by
    // the game.
    scene::Vec2 m_position{};
    float m_rotation = 0;
};

}  // namespace Mivo::platform::world
