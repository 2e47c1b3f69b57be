#pragma once

#include "game/DropHeadway.h"
#include "game/StillWater.h"
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Text.h>

namespace game {

class TreeWater;

// The end of a miss: once the water has nothing left to do (StillWater: at rest, or going
// nowhere while the tree drinks nothing; drops fallen out of the world below the view count as
// out of play) with fewer drops at the tree than win the level, it shows the failure screen
// with the count reached ("64 / 80"), and, for a miss by `kNearMiss` drops or fewer, the
// localised "closemiss" ("So close!"). The win is the tree's to decide: once the level is won
// the screen never shows, and a drop still on its way keeps the level open. The miss is shown
// once, with its sound.
//
// Scene settings: "panel" (the failure screen's object, inactive until a miss), "tree" (an
// object with TreeWater), "count" and "nearMiss" (objects with a Text, optional).
class FailScreen : public Mivo::platform::scene::Component {
public:
    static constexpr int kNearMiss = 10;
    // World units below the view's foot from where a drop counts as out of play.
    static constexpr float kOutOfPlayDepth = 2.0f;

    Mivo::platform::scene::ObjectHandle panel;
    Mivo::platform::scene::Handle<TreeWater> tree;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> count;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> nearMiss;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void update() override;

    bool shown() const { return m_shown; }

private:
    void show(int drops);

    StillWater m_water;
    DropHeadway m_headway;
    int m_drunk = 0;
    bool m_shown = false;
};

}  // namespace game
