/*
 * Fixes the ad type and log tag for an interstitial and leaves everything else to the shared
 * full-screen controller, including the plain finish at the end of a video.
 */
#include "advertisement/video/AdvertUnityInterstitialController.h"

#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

AdvertUnityInterstitialController::AdvertUnityInterstitialController(const Json& cfgObj,
                                                                     std::optional<std::string> appName,
                                                                     std::optional<std::string> appDesc, bool ifDebug)
    : AdvertUnityFullScreenController(cfgObj, std::move(appName), std::move(appDesc), ifDebug,
                                      AdvertManager::ADTYPE_INTERSTITIAL, TAG) {}

}  // namespace Mivo::advertisement
