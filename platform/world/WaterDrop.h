#pragma once

#include <mivo/platform/water/DropContactListener.h>
#include <mivo/platform/world/Body2D.h>
#include <mivo/platform/world/PhysicsSystem.h>

namespace Mivo::platform::world {

class WaterSpawner;

// The 2D body of one drop of the water: the drop's object is where the drop is, and what
// is done to the object (made inactive, removed) is done to the drop. Made by a
// WaterSpawner for each drop of its store; scene files do not place it.
class WaterDrop : public Body2D, public PhysicsSystem::Member {
public:
    WaterDrop() = default;
    WaterDrop(WaterSpawner& spawner, water::DropId drop) : m_spawner(&spawner), m_drop(drop) {}

    void configure(scene::ComponentSettings& settings) override;

    physics::BodyType bodyType() const override { return physics::BodyType::Dynamic; }
    scene::Vec2 velocity() const override;
    // Released and in play.
    bool simulated() const override;
    water::DropId drop() const { return m_drop; }
    WaterSpawner* spawner() const { return m_spawner; }

    void syncActivity() override;

private:
    WaterSpawner* m_spawner = nullptr;
    water::DropId m_drop = 0;
};

}  // namespace Mivo::platform::world
