#include "game/FailScreen.h"

#include <algorithm>

#include "game/GameSounds.h"
#include "game/SpawnWater.h"
#include "game/TreeWater.h"
#include <mivo/platform/audio/SoundPlayer.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/WaterSpawner.h>
#include <mivo/MIVOLocalization.h>

namespace game {

void FailScreen::configure(Mivo::platform::scene::ComponentSettings& s) {
    panel = s.object("panel", true);
    tree = s.component<TreeWater>("tree", true);
    count = s.component<Mivo::platform::ui::Text>("count");
    nearMiss = s.component<Mivo::platform::ui::Text>("nearMiss");
}

void FailScreen::update() {
    const TreeWater* goal = tree.get();
    if (m_shown || goal == nullptr || goal->Completed) return;
    const SpawnWater* spawn = SpawnWater::instance.get();
    const Mivo::platform::world::WaterSpawner* spawner = Mivo::platform::world::WaterSpawner::instance();
    const Mivo::platform::water::WaterKit* kit = spawner != nullptr ? spawner->kit() : nullptr;
    if (kit == nullptr) return;
    // A drop that fell out of the world (far below the view) is out of play: it cannot reach
    // the tree, and must not keep the level open while it falls for ever.
    const Mivo::platform::scene::Camera2D& view = engine()->camera();
    const float floor = view.center.y - view.height * 0.5f - kOutOfPlayDepth;
    StillWater::Frame water;
    for (Mivo::platform::water::DropId d : kit->activeDrops()) {
        const Mivo::platform::physics::Vec2 at = kit->position(d);
        if (at.y < floor) continue;
        water.fastest = std::max(water.fastest, kit->velocity(d).length());
        if (m_headway.moved(d, at)) ++water.headway;
    }
    water.released = spawn != nullptr && spawn->WaterSpawned;
    water.waiting = kit->countIn(Mivo::platform::water::DropState::Waiting);
    water.drank = goal->WaterDrops != m_drunk;
    m_drunk = goal->WaterDrops;
    if (m_water.watch(engine()->time().frameTime(), water)) show(goal->WaterDrops);
}

void FailScreen::show(int drops) {
    m_shown = true;
    if (auto* t = count.get()) t->setText(std::to_string(drops) + " / " + std::to_string(TreeWater::kDropsToWin));
    if (auto* t = nearMiss.get()) {
        const bool close = TreeWater::kDropsToWin - drops <= kNearMiss;
        t->setText(close ? Mivo::MIVOLocalization::getString("closemiss") : "");
        t->object()->setActive(close);
    }
    if (auto* p = panel.get()) p->setActive(true);
    Mivo::platform::audio::soundPlayer().play(GameSounds::kMiss);
}

}  // namespace game
