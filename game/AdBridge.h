#pragma once

namespace game {

// Where the game asks the advertisement bridge for something. A level can run without the
// bridge (a tool or a test that loads it directly): then the request is logged as an
// error and dropped, instead of failing.
class AdBridge {
public:
    // Adcontrol::instance->ShowInterstitial(), on a won level.
    static void showLevelEndInterstitial();
};

}  // namespace game
