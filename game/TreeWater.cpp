#include "game/TreeWater.h"

#include "game/AdBridge.h"
#include "game/LevelProgress.h"
#include "game/SaveNotice.h"
#include "game/SpawnWater.h"
#include "game/TreeLook.h"
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>

namespace game {

void TreeWater::configure(Mivo::platform::scene::ComponentSettings& s) { Win = s.object("Win", true); }

void TreeWater::start() {
    Completed = false;
    newPos = object()->position().xy();
}

void TreeWater::onContactBegin2D(Mivo::platform::scene::SceneObject& other) {
    const Mivo::platform::scene::Vec2 touchedAt = other.position().xy();
    other.setActive(false);
    ++WaterDrops;
    pos += 0.1f;
    const Mivo::platform::scene::Vec2 at = object()->position().xy();
    newPos = {at.x, at.y + pos};
    // One step per drop, as far as the frame time goes: the tree grows as it drinks.
    object()->setPosition(Mivo::platform::scene::moveTowards(at, newPos, static_cast<float>(engine()->time().frameTime())));
    if (SpawnWater* spawn = SpawnWater::instance.get()) spawn->waterDrop += 1.0f;
    if (TreeLook* look = object()->getComponent<TreeLook>()) look->drank(touchedAt);
    if (WaterDrops >= kDropsToWin && !Completed) {
        Completed = true;
        bool kept = true;
        LevelProgress::raise(&kept);
        if (Mivo::platform::scene::SceneObject* win = Win.get()) {
            win->setActive(true);
            if (!kept) SaveNotice::tellOnWinCard(*win);
        }
        AdBridge::showLevelEndInterstitial();
    }
}

}  // namespace game
