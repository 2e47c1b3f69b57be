/*
 * Reads and writes the level number straight from the settings store, keeping no copy in memory.
 */
#include "game/LevelProgress.h"

#include "platform/core/Services.h"

namespace game {

int LevelProgress::stored() { return platform::services().settings->getInt(kKey).value_or(1); }

// On a fresh install stored() gives 1, so the first win stores 2.
int LevelProgress::raise() {
    const int next = stored() + 1;
    platform::services().settings->setInt(kKey, next);
    return next;
}

}  // namespace game
