/*
 * Pours the scene's water as a stream once, or nothing without a spawner.
 */
#include "game/MenuWater.h"

#include "platform/world/WaterSpawner.h"

namespace game {

void MenuWater::start() {
    if (auto* water = platform::world::WaterSpawner::instance()) water->streamRelease(water->defaultDropCount());
}

}  // namespace game
