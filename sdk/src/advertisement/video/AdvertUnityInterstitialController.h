#pragma once

#include <optional>
#include <string>

#include "advertisement/video/AdvertUnityFullScreenController.h"

namespace Mivo::advertisement {

// An interstitial placement of the video network (ad source "Unity").
class AdvertUnityInterstitialController final : public AdvertUnityFullScreenController {
public:
    static inline const std::string TAG = "UnityIntersController adver";

    AdvertUnityInterstitialController(const Json& cfgObj, std::optional<std::string> appName,
                                      std::optional<std::string> appDesc, bool ifDebug);
};

}  // namespace Mivo::advertisement
