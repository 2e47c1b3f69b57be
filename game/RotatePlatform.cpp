/*
 * Turns its object frame by frame while the pointer is held, unless the water is released or the
 * pointer is over a control.
 */
#include "game/RotatePlatform.h"

#include "game/SpawnWater.h"
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace game {

void RotatePlatform::configure(Mivo::platform::scene::ComponentSettings& s) {
    speedRotate = s.number("speedRotate", speedRotate);
}

void RotatePlatform::start() {
    if (auto* water = Mivo::platform::world::WaterSpawner::instance()) water->reset();
}

void RotatePlatform::update() {
    Mivo::platform::scene::Engine& e = *engine();
    if (!e.input().pointerHeld()) return;
    // A level without a water control has no water to wait for.
    if (const SpawnWater* spawn = SpawnWater::instance.get(); spawn != nullptr && spawn->WaterSpawned) return;
    if (e.isPointerOverControl()) return;
    // Scaling by the frame time keeps the speed the same at any frame rate: at 90, a 0.02 s frame
    // turns 1.8 degrees.
    object()->rotate(speedRotate * static_cast<float>(e.time().frameTime()));
}

}  // namespace game
