#pragma once

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/scene/Vector.h>

namespace game {

// The level's goal. Whatever 2D body touches the tree is drunk: its object is made
// inactive, the tree rises a little, and the level's count grows. The 80th drop wins the
// level once: the win screen shows, the stored level goes up by one, and the level-end
// interstitial is asked for.
//
// Past the win the tree drinks on, for stars (Stars): each one earned is kept as the level's
// best once the drops reach it.
//
// Scene settings: "Win" (the win screen's object, inactive until the win), "twoStars" and
// "threeStars" (drops drunk, from 80 up; optional: without them every win is three stars).
//
// `WaterDrops` is the level's one count of drops drunk: the win, the bar (through
// SpawnWater::waterDrop), the failure screen and the stars all read it.
class TreeWater : public Mivo::platform::scene::Component {
public:
    static constexpr int kDropsToWin = 80;

    // The level's tree (the first one of a scene); gone with its scene.
    static Mivo::platform::scene::Handle<TreeWater> instance;

    int WaterDrops = 0;
    Mivo::platform::scene::ObjectHandle Win;
    float pos = 0.0f;
    Mivo::platform::scene::Vec2 newPos{};
    bool Completed = false;
    // The win showed the level-end interstitial (the pacing let it): the celebration waits
    // for it to close.
    bool levelEndAd = false;
    // Drops drunk for two and for three stars (the scene's "twoStars" and "threeStars").
    int twoStars = kDropsToWin;
    int threeStars = kDropsToWin;

    // The stars the drops drunk so far earn: 0 before the win.
    int stars() const;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void awake() override;
    void start() override;
    void onContactBegin2D(Mivo::platform::scene::SceneObject& other) override;

    // One drop more at the tree, whether a body touched it or not: the count, the rise, and
    // on the 80th the win.
    void count();
};

}  // namespace game
