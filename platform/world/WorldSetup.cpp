/*
 * Makes the world components known to the registry under the names scene files use, and gives an
 * engine its physics system.
 */
#include <mivo/platform/world/WorldSetup.h>

#include <mivo/platform/scene/ComponentRegistry.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/world/Collider2D.h>
#include <mivo/platform/world/DropCollider.h>
#include <mivo/platform/world/PhysicsSystem.h>
#include <mivo/platform/world/RigidBody2D.h>
#include <mivo/platform/world/ShapeGroup.h>
#include <mivo/platform/world/WaterDrop.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace Mivo::platform::world {

void registerWorldComponents(scene::ComponentRegistry& registry) {
    registry.add<RigidBody2D>("RigidBody2D");
    registry.add<Collider2D>("Collider2D");
    // The operations are the capitalised wrappers, which return nothing and drop the counts that
    // fullRelease and streamRelease give.
    registry.add<WaterSpawner>("WaterSpawner")
        .operation("Reset", &WaterSpawner::Reset)
        .operation("FullRelease", &WaterSpawner::FullRelease)
        .operation("StreamRelease", &WaterSpawner::StreamRelease);
    registry.add<WaterDrop>("WaterDrop");
    registry.add<DropCollider>("DropCollider");
    registry.add<ShapeGroup>("ShapeGroup");
}

// Asks first, so a repeated call, or an engine that already has a PhysicsSystem, gets no second
// one; bodies and spawners look the system up and share it.
void addWorldSystems(scene::Engine& engine) {
    if (engine.findSystem<PhysicsSystem>() == nullptr) engine.addSystem(std::make_shared<PhysicsSystem>());
}

}  // namespace Mivo::platform::world
