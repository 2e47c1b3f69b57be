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
// Scene setting: "Win" (the win screen's object, inactive until the win).
class TreeWater : public Mivo::platform::scene::Component {
public:
    static constexpr int kDropsToWin = 80;

    int WaterDrops = 0;
    Mivo::platform::scene::ObjectHandle Win;
    float pos = 0.0f;
    Mivo::platform::scene::Vec2 newPos{};
    bool Completed = false;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void start() override;
    void onContactBegin2D(Mivo::platform::scene::SceneObject& other) override;
};

}  // namespace game
