#pragma once

namespace Mivo::platform::scene {
class ComponentRegistry;
class Engine;
}  // namespace Mivo::platform::scene

namespace Mivo::platform::world {

// Registers the world's components under their names: "RigidBody2D", "Collider2D",
// "WaterSpawner" (with its operations "Reset", "FullRelease", "StreamRelease"),
// "ShapeGroup", and "WaterDrop" and "DropCollider" (which only a spawner makes).
void registerWorldComponents(scene::ComponentRegistry& registry);

// Adds the physics system to an engine (once).
void addWorldSystems(scene::Engine& engine);

}  // namespace Mivo::platform::world
