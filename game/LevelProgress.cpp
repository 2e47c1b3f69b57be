#include "game/LevelProgress.h"

#include <mivo/platform/core/Services.h>

namespace game {

int LevelProgress::stored() { return Mivo::platform::services().settings->getInt(kKey).value_or(1); }

int LevelProgress::raise() {
    const int next = stored() + 1;
    Mivo::platform::services().settings->setInt(kKey, next);
    return next;
}

}  // namespace game
