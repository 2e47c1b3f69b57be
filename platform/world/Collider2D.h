#pragma once

#include <optional>

#include <mivo/platform/physics/ColliderDesc.h>
#include <mivo/platform/physics/PhysicsBody.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/world/PhysicsSystem.h>

namespace Mivo::platform::world {

// A collider of the physics world on its scene object, in the object's own frame. It belongs
// to the object's RigidBody2D; an object without one gets a static body of the collider's
// own that follows the object (a wall, the tree). Contacts that begin with it reach every
// component of its object as onContactBegin2D.
//
// Settings: "shape" ("box" | "circle" | "polygon" | "edge" | "chain", default box), "size"
// ([w, h], box), "radius" (circle), "offset" ([x, y]: the shape's centre, box and circle),
// "angle" (degrees, box), "points" ([[x, y], ...]: polygon 3 to 8, edge 2, chain 2 or more),
// "loop" (chain), "sensor", "density", "friction", "restitution", "touchesWater" (whether
// the water collides with it; default true).
class Collider2D : public scene::Component, public PhysicsSystem::Member {
public:
    void configure(scene::ComponentSettings& settings) override;
    void awake() override;
    void onDestroy() override;

    const physics::ColliderDesc& description() const { return m_desc; }
    // Absent until it is in a world (and when it could not be made).
    std::optional<physics::ColliderId> id() const { return m_id; }

    // PhysicsSystem::Member: only while it has a body of its own.
    void beforeStep(PhysicsSystem&) override;
    void syncActivity() override;

private:
    physics::ColliderDesc m_desc;
    std::optional<physics::ColliderId> m_id;
    physics::PhysicsBody m_ownBody;
    physics::PhysicsBody* m_body = nullptr;
    PhysicsSystem* m_system = nullptr;
    scene::Vec2 m_position{};
    float m_rotation = 0;
};

}  // namespace Mivo::platform::world
