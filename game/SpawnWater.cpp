/*
 * Keeps one live instance that others reach through the static handle, and releases the water with
 * its sound on request.
 */
#include "game/SpawnWater.h"

#include "game/GameSounds.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/scene/Engine.h"
#include "platform/world/WaterSpawner.h"

namespace game {

platform::scene::Handle<SpawnWater> SpawnWater::instance;

void SpawnWater::awake() {
    // A handle left from an earlier scene is no longer alive, so the new scene's control can take
    // its place.
    if (!instance.alive()) {
        instance = handleAs<SpawnWater>();
    } else if (!instance.is(this)) {
        engine()->removeObject(*object());
    }
}

void SpawnWater::start() { WaterSpawned = false; }

void SpawnWater::SpawnReady() {
    WaterSpawned = true;
    if (auto* water = platform::world::WaterSpawner::instance()) water->fullRelease();
    platform::audio::soundPlayer().play(GameSounds::kRelease);
}

void SpawnWater::WaterScore() { waterDrop += 1.0f; }

}  // namespace game
