#include "game/LevelProgress.h"

#include <algorithm>

#include <mivo/platform/core/Log.h>
#include <mivo/platform/core/Services.h>

namespace game {

int LevelProgress::stored() {
    const int level = Mivo::platform::services().settings->getInt(kKey).value_or(1);
    if (level >= 1 && level <= kMostLevel) return level;
    // A value no win writes (an edited or damaged store): the nearest one the menu can
    // start from or shows as the end, never a Play button that does nothing for good.
    const int nearest = std::clamp(level, 1, kMostLevel);
    Mivo::platform::log(Mivo::platform::LogLevel::Warning, "stored Level " + std::to_string(level) + " is outside 1.." +
                                                   std::to_string(kMostLevel) + "; read as " + std::to_string(nearest));
    return nearest;
}

namespace {

// A level below the stored one is a replay; the store is read once by each caller.
bool isReplay(int level, int stored) { return level >= 1 && level < LevelProgress::kMostLevel && level < stored; }

}  // namespace

bool LevelProgress::replaying(int level) { return isReplay(level, stored()); }

int LevelProgress::played(int level) {
    const int now = stored();
    return isReplay(level, now) ? level : now;
}

int LevelProgress::raise(int won, bool* durable) {
    const int before = stored();
    const int next = isReplay(won, before) ? before : std::min(before + 1, kMostLevel);
    const bool kept = next == before || Mivo::platform::services().settings->setInt(kKey, next);
    if (durable != nullptr) *durable = kept;
    return next;
}

}  // namespace game
