/*
 * Sets up the level tiles from the stored progress and loads the level a tile asks for. awake and
 * PlayLevel both take their limit from unlockedUpTo, so what looks open and what loads follow one
 * rule.
 */
#include "game/LevelSelect.h"

#include <algorithm>
#include <string>

#include "game/LevelProgress.h"
#include "game/Stars.h"
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/Text.h>

namespace game {

// The stored level is one past the last once all are won: 11 is read as 10 here.
int LevelSelect::unlockedUpTo() { return std::clamp(LevelProgress::stored(), 1, kLevels); }

void LevelSelect::awake() {
    const int open = unlockedUpTo();
    for (int level = 1; level <= kLevels; ++level) {
        Mivo::platform::scene::SceneObject* tile = object()->findChild("Card/Tile" + std::to_string(level));
        if (tile == nullptr) continue;
        if (auto* button = tile->getComponent<Mivo::platform::ui::Button>()) button->interactable = level <= open;
        if (Mivo::platform::scene::SceneObject* label = tile->findChild("Label")) {
            if (auto* text = label->getComponent<Mivo::platform::ui::Text>()) text->setText(std::to_string(level));
        }
        if (Mivo::platform::scene::SceneObject* stars = tile->findChild("Stars")) {
            // The star count is set before the row is made active, so it never appears with an old
            // count.
            if (auto* row = stars->getComponent<StarRow>()) row->stars = level <= open ? Stars::best(level) : 0;
            stars->setActive(level <= open);
        }
    }
}

void LevelSelect::PlayLevel(int level) {
    if (level >= 1 && level <= unlockedUpTo()) engine()->loadScene(level);
}

}  // namespace game
