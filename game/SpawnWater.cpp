/*
 * Links the release control, the water spawner and the tree. SpawnReady sets the flag that
 * RotatePlatform checks before turning, while drops are counted in TreeWater alone, so both drop
 * methods go through it.
 */
#include "game/SpawnWater.h"

#include "game/GameSounds.h"
#include "game/TreeWater.h"
#include <mivo/platform/audio/SoundPlayer.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace game {

Mivo::platform::scene::Handle<SpawnWater> SpawnWater::instance;

void SpawnWater::awake() {
    // A handle whose object has gone is no longer alive, so the next scene's control can take its
    // place.
    if (!instance.alive()) {
        instance = handleAs<SpawnWater>();
    } else if (!instance.is(this)) {
        engine()->removeObject(*object());
    }
}

void SpawnWater::start() { WaterSpawned = false; }

void SpawnWater::SpawnReady() {
    WaterSpawned = true;
    if (auto* water = Mivo::platform::world::WaterSpawner::instance()) water->fullRelease();
    Mivo::platform::audio::soundPlayer().play(GameSounds::kRelease);
}

float SpawnWater::waterDrop() const {
    const TreeWater* tree = TreeWater::instance.get();
    return tree != nullptr ? static_cast<float>(tree->WaterDrops) : 0.0f;
}

void SpawnWater::WaterScore() {
    if (TreeWater* tree = TreeWater::instance.get()) tree->count();
}

}  // namespace game
