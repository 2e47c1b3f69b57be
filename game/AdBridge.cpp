#include "game/AdBridge.h"

#include "game/Adcontrol.h"
#include <mivo/platform/core/Log.h>

namespace game {

void AdBridge::showLevelEndInterstitial() {
    Adcontrol* bridge = Adcontrol::instance.get();
    if (bridge == nullptr) {
        Mivo::platform::log(Mivo::platform::LogLevel::Error, "Adcontrol instance missing, no interstitial");
        return;
    }
    bridge->ShowInterstitial();
}

}  // namespace game
