#pragma once

#include <mivo/platform/physics/PhysicsTypes.h>
#include <mivo/platform/scene/Component.h>

namespace Mivo::platform::world {

class WaterDrop;

// The collider of one drop: a circle of the drop radius, in the water's own collision
// (drops touch the world's colliders and push dynamic bodies; touches between drops are
// the fluid's and raise no contacts). Made by a WaterSpawner with the drop's WaterDrop.
class DropCollider : public scene::Component {
public:
    DropCollider() = default;
    explicit DropCollider(float radius) : m_radius(radius) {}

    void configure(scene::ComponentSettings& settings) override;
    float radius() const { return m_radius; }
    // Whether the drop touches the collider now.
    bool touching(physics::ColliderId collider) const;

private:
    float m_radius = 0;
};

}  // namespace Mivo::platform::world
