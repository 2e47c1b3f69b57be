#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// The menu's Levels screen: ten tiles, "Card/Tile1" to "Card/Tile10" (each a Button, with a "Label"
// Text and a "Stars" StarRow), under the object that holds this component. A tile up to the
// highest level reached (the stored level, at most 10) plays its level again; the others
// show locked. Each shows the best stars kept for its level. Playing a level from here
// leaves the stored level as it is.
class LevelSelect : public Mivo::platform::scene::Component {
public:
    static constexpr int kLevels = 10;

    // At the menu's load, while the screen is still hidden: the tiles as the progress has them.
    void awake() override;
    // A tile's call: loads level `level` when it is unlocked, else does nothing.
    void PlayLevel(int level);

    // The highest level a tile opens.
    static int unlockedUpTo();
};

}  // namespace game
