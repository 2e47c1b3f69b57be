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
    if (goal == nullptr) return;
    if (goal->Completed) {
        // Water that slept where it lay can wake and still reach the tree: a win after the
        // failure screen takes its place.
        if (m_shown) {
            if (auto* p = panel.get()) p->setActive(false);
            m_shown = false;
        }
        return;
    }
    if (m_shown) {
        // A drop or two may still reach the tree under the card: the count says what it drank.
        if (goal->WaterDrops != m_drunk) showCount(m_drunk = goal->WaterDrops);
        return;
    }
    const SpawnWater* spawn = SpawnWater::instance.get();
    const Mivo::platform::world::WaterSpawner* spawner = Mivo::platform::world::WaterSpawner::instance();
    const Mivo::platform::water::WaterKit* kit = spawner != nullptr ? spawner->kit() : nullptr;
    if (kit == nullptr) return;
    // A drop that fell out of the world (far below the view) is out of play: it cannot reach
    // the tree, and must not keep the level open while it falls for ever.
    const Mivo::platform::scene::Camera2D& view = engine()->camera();
    const float floor = view.center.y - view.height * 0.5f - kOutOfPlayDepth;
    // The ground the tree stands on, before it rises.
    if (!m_foot) m_foot = goal->object()->position().y;
    const float reachLine = *m_foot - kReachMargin;
    StillWater::Frame water;
    int awake = 0, asleep = 0;
    for (Mivo::platform::water::DropId d : kit->activeDrops()) {
        const Mivo::platform::physics::Vec2 at = kit->position(d);
        if (at.y < floor) continue;
        water.fastest = std::max(water.fastest, kit->velocity(d).length());
        if (m_headway.moved(d, at)) ++water.headway;
        if (!canRise(at.y, kit->velocity(d), reachLine)) continue;
        if (kit->asleep(d)) ++asleep;
        else ++awake;
    }
    water.released = spawn != nullptr && spawn->WaterSpawned;
    water.waiting = kit->countIn(Mivo::platform::water::DropState::Waiting);
    water.drank = goal->WaterDrops != m_drunk;
    m_drunk = goal->WaterDrops;
    const bool still = m_water.watch(engine()->time().frameTime(), water);
    if (water.released && (cannotWin(goal->WaterDrops, water.waiting, awake, asleep) || still)) show(goal->WaterDrops);
}

bool FailScreen::cannotWin(int drunk, int waiting, int awake, int asleep) {
    // Sleepers wake only when water moves near them: with none awake, they stay where they lie.
    return drunk + waiting + awake + (awake > 0 ? asleep : 0) < TreeWater::kDropsToWin;
}

bool FailScreen::canRise(float y, Mivo::platform::physics::Vec2 velocity, float line) {
    // Thrown straight up, a drop rises v² / 2g before it falls back; water does not climb
    // otherwise (no level pools its missed water up to the tree's roots).
    return y + velocity.length() * velocity.length() / (2.0f * kGravity) >= line;
}

bool FailScreen::nearMissBy(int drunk) { return drunk < TreeWater::kDropsToWin && TreeWater::kDropsToWin - drunk <= kNearMiss; }

void FailScreen::showCount(int drops) {
    if (auto* t = count.get()) t->setText(std::to_string(drops) + " / " + std::to_string(TreeWater::kDropsToWin));
}

void FailScreen::show(int drops) {
    m_shown = true;
    showCount(drops);
    if (auto* t = nearMiss.get()) {
        const bool close = nearMissBy(drops);
        t->setText(close ? Mivo::MIVOLocalization::getString("closemiss") : "");
        t->object()->setActive(close);
    }
    if (auto* p = panel.get()) p->setActive(true);
    Mivo::platform::audio::soundPlayer().play(GameSounds::kMiss);
}

}  // namespace game
