#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace game {

// The game's link to the advertisement layer, reduced to what the game calls until that
// layer is built in: the one live bridge and the level-end interstitial.
class Adcontrol : public platform::scene::Component {
public:
    static constexpr const char* TAG = "Adcontrol";

    // The one live bridge; absent until the first one is created.
    static platform::scene::Handle<Adcontrol> instance;

    void awake() override;
    void ShowInterstitial();
};

}  // namespace game
