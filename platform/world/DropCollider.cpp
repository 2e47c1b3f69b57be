/*
 * Answers whether a drop touches a collider by passing the question to the water that simulates
 * it.
 */
#include <mivo/platform/world/DropCollider.h>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/world/WaterDrop.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace Mivo::platform::world {

void DropCollider::configure(scene::ComponentSettings& s) {
    s.error("a WaterSpawner makes the drops of its store; scene files do not place them");
}

bool DropCollider::touching(physics::ColliderId collider) const {
    // The path runs from the object's WaterDrop to its spawner and on to the spawner's kit; a
    // missing link on the way gives false.
    const WaterDrop* body = object() ? object()->getComponent<WaterDrop>() : nullptr;
    const WaterSpawner* spawner = body ? body->spawner() : nullptr;
    return spawner != nullptr && spawner->kit() != nullptr && spawner->kit()->touching(body->drop(), collider);
}

}  // namespace Mivo::platform::world
