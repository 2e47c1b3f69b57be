#pragma once

#include <optional>

#include "game/DropHeadway.h"
#include "game/StillWater.h"
#include <mivo/platform/physics/PhysicsTypes.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Text.h>

namespace game {

class TreeWater;

// The end of a miss, as soon as the level can no longer be won: once the water was let go
// and the drops drunk, plus those still in the store, plus those in play that can still reach
// the tree, are fewer than win the level. A drop in play can reach the tree while it is no
// lower than the ground the tree stands on (less `kReachMargin`), or moves fast enough to rise
// there: water that has run down past the tree's ground pools below it and stays there (no
// level pools its missed water up to the tree's ground). Of those, a sleeping drop (at rest
// where it lies, left out of the water's steps) counts only while some drop there is awake:
// sleepers wake only when water moves near them. Or once the water has nothing left to do
// (StillWater: at rest, or going nowhere while the tree drinks nothing, for drops that tremble
// for ever without sleeping). Drops fallen out of the world below the view count as out of
// play. It shows the failure screen with the count reached ("64 / 80"; a drop that still
// reaches the tree under it is counted on), and, for a miss by `kNearMiss` drops or fewer, the
// localised "closemiss" ("So close!"). The win is the tree's to decide: once the level is won
// the screen never shows (and should water still win the level after all, the win takes its
// place). The miss is shown once, with its sound.
//
// Scene settings: "panel" (the failure screen's object, inactive until a miss), "tree" (an
// object with TreeWater), "count" and "nearMiss" (objects with a Text, optional).
class FailScreen : public Mivo::platform::scene::Component {
public:
    static constexpr int kNearMiss = 10;
    // World units below the view's foot from where a drop counts as out of play.
    static constexpr float kOutOfPlayDepth = 2.0f;
    // World units below the ground the tree stands on from where a drop no longer reaches it,
    // unless it moves fast enough to rise that far.
    static constexpr float kReachMargin = 0.5f;
    static constexpr float kGravity = 9.81f;  // the levels' gravity, world units per second²

    Mivo::platform::scene::ObjectHandle panel;
    Mivo::platform::scene::Handle<TreeWater> tree;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> count;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> nearMiss;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void update() override;

    bool shown() const { return m_shown; }

    // The level can no longer be won: `drunk` drops at the tree, `waiting` in the store, and
    // `awake` and `asleep` in play where they could still reach it.
    static bool cannotWin(int drunk, int waiting, int awake, int asleep);
    // A drop at height `y` moving at `velocity` can still rise to `line`.
    static bool canRise(float y, Mivo::platform::physics::Vec2 velocity, float line);
    // A miss with `drunk` drops at the tree is a near one ("So close!").
    static bool nearMissBy(int drunk);

private:
    void show(int drops);
    void showCount(int drops);

    StillWater m_water;
    DropHeadway m_headway;
    int m_drunk = 0;
    std::optional<float> m_foot;
    bool m_shown = false;
};

}  // namespace game
