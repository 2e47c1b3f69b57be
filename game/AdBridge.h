#pragma once

namespace game {

// Where the game asks the advertisement bridge for something. A level can run without the
// bridge (a tool or a test that loads it directly): then the request is logged as an
// error and dropped, instead of failing.
class AdBridge {
public:
    // On a won level: one paced try at the level-end interstitial through the bridge
    // (Adcontrol::ShowInterstitialPaced), for a player who has come as far as `level`. True
    // when the ad shows.
    static bool showLevelEndInterstitial(int level);
};

}  // namespace game
