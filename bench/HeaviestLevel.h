#pragma once

#include <utility>

#include "LevelPlay.h"
#include "game/RotatePlatform.h"
#include <mivo/platform/world/WaterSpawner.h>

// The level the benchmarks call the heaviest: the most drops, then the most platforms. One
// rule for every benchmark that times or draws it.
namespace benchlevel {

inline int storeOf(const solve::LevelPlayer& player) {
    const auto* water = Mivo::platform::world::WaterSpawner::instance();
    return player.ready() && water != nullptr ? water->kit()->storeSize() : 0;
}

inline int platformsOf(solve::LevelPlayer& player) {
    int n = 0;
    for (auto* o : player.engine().objects()) n += o->getComponent<game::RotatePlatform>() != nullptr ? 1 : 0;
    return n;
}

inline int heaviestLevel() {
    static const int heaviest = [] {
        solve::wireQuietServices();
        int best = 1;
        std::pair<int, int> most{-1, -1};
        for (int level = 1; level <= 10; ++level) {
            solve::LevelPlayer player(level);
            const std::pair<int, int> weight{storeOf(player), platformsOf(player)};
            if (weight > most) {
                most = weight;
                best = level;
            }
        }
        return best;
    }();
    return heaviest;
}

}  // namespace benchlevel
