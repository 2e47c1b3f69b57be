/*
 * Passes the level-end request to the live `Adcontrol` and returns its answer; without one, the
 * result is false.
 */
#include "game/AdBridge.h"

#include "game/Adcontrol.h"
#include <mivo/platform/core/Log.h>

namespace game {

bool AdBridge::showLevelEndInterstitial(int level) {
    Adcontrol* bridge = Adcontrol::instance.get();
    if (bridge == nullptr) {
        Mivo::platform::log(Mivo::platform::LogLevel::Error, "Adcontrol instance missing, no interstitial");
        return false;
    }
    return bridge->ShowInterstitialPaced(level);
}

}  // namespace game
