/*
 * Makes the world's components known by name and gives an engine its physics system. The system
 * has to be there before a WaterSpawner awakes, since a spawner that finds none builds no water.
 */
#include "platform/world/WorldSetup.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/world/Collider2D.h"
#include "platform/world/DropCollider.h"
#include "platform/world/PhysicsSystem.h"
#include "platform/world/RigidBody2D.h"
#include "platform/world/ShapeGroup.h"
#include "platform/world/WaterDrop.h"
#include "platform/world/WaterSpawner.h"

namespace platform::world {

void registerWorldComponents(scene::ComponentRegistry& registry) {
    registry.add<RigidBody2D>("RigidBody2D");
    registry.add<Collider2D>("Collider2D");
    // The capitalised wrappers are registered: they return nothing, while fullRelease and
    // streamRelease return a count.
    registry.add<WaterSpawner>("WaterSpawner")
        .operation("Reset", &WaterSpawner::Reset)
        .operation("FullRelease", &WaterSpawner::FullRelease)
        .operation("StreamRelease", &WaterSpawner::StreamRelease);
    registry.add<WaterDrop>("WaterDrop");
    registry.add<DropCollider>("DropCollider");
    registry.add<ShapeGroup>("ShapeGroup");
}

void addWorldSystems(scene::Engine& engine) {
    // A system already present is kept, so a repeated call does not add a second simulation.
    if (engine.findSystem<PhysicsSystem>() == nullptr) engine.addSystem(std::make_shared<PhysicsSystem>());
}

}  // namespace platform::world
