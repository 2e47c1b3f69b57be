/*
 * Pours the water through the scene's spawner, or does nothing when there is none.
 */
#include "game/MenuWater.h"

#include <mivo/platform/world/WaterSpawner.h>

namespace game {

void MenuWater::start() {
    if (auto* water = Mivo::platform::world::WaterSpawner::instance()) water->streamRelease(water->defaultDropCount());
}

}  // namespace game
