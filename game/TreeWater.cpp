/*
 * Counts the drops that reach the tree and turns them into its rise, the win and the stars. A
 * contact makes the touching object inactive, goes through count(), which holds the scoring, and
 * then passes the place to the TreeLook on the same object, if there is one. Completed lets the
 * win run once; from that drop on, each call records the stars earned so far.
 */
#include "game/TreeWater.h"

#include "game/AdBridge.h"
#include "game/LevelProgress.h"
#include "game/SaveNotice.h"
#include "game/Stars.h"
#include "game/TreeLook.h"
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>

namespace game {

Mivo::platform::scene::Handle<TreeWater> TreeWater::instance;

void TreeWater::configure(Mivo::platform::scene::ComponentSettings& s) {
    Win = s.object("Win", true);
    twoStars = static_cast<int>(s.number("twoStars", kDropsToWin));
    threeStars = static_cast<int>(s.number("threeStars", kDropsToWin));
    if (twoStars < kDropsToWin || threeStars < twoStars) s.error("twoStars, threeStars: drops, 80 <= twoStars <= threeStars");
}

int TreeWater::stars() const { return Stars::forDrops(WaterDrops, twoStars, threeStars); }

void TreeWater::awake() {
    // A second tree leaves the handle alone while the first is alive.
    if (!instance.alive()) instance = handleAs<TreeWater>();
}

void TreeWater::start() {
    Completed = false;
    newPos = object()->position().xy();
}

void TreeWater::onContactBegin2D(Mivo::platform::scene::SceneObject& other) {
    const Mivo::platform::scene::Vec2 touchedAt = other.position().xy();
    other.setActive(false);
    count();
    if (TreeLook* look = object()->getComponent<TreeLook>()) look->drank(touchedAt);
}

void TreeWater::count() {
    ++WaterDrops;
    // pos adds up over the drops, so the target moves further off: 0.1 above the tree for the
    // first drop, about 1.0 for the tenth.
    pos += 0.1f;
    const Mivo::platform::scene::Vec2 at = object()->position().xy();
    newPos = {at.x, at.y + pos};
    // One step per drop, as far as the frame time goes: the tree grows as it drinks.
    object()->setPosition(Mivo::platform::scene::moveTowards(at, newPos, static_cast<float>(engine()->time().frameTime())));
    if (WaterDrops >= kDropsToWin && !Completed) {
        Completed = true;
        // The ad's pacing goes by how far the player has come, replays included.
        const int reached = LevelProgress::stored();
        // raise reports through this flag; if it comes back false, the win card carries the save
        // notice.
        bool kept = true;
        LevelProgress::raise(engine()->activeSceneBuildIndex(), &kept);
        if (Mivo::platform::scene::SceneObject* win = Win.get()) {
            win->setActive(true);
            if (!kept) SaveNotice::tellOnWinCard(*win);
        }
        levelEndAd = AdBridge::showLevelEndInterstitial(reached);
    }
    if (Completed && engine() != nullptr) Stars::record(engine()->activeSceneBuildIndex(), stars());
}

}  // namespace game
