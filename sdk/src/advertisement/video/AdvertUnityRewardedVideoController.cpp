/*
 * Sets up the shared full-screen controller for rewarded videos and adds the reward step when one
 * is watched to the end.
 */
#include "advertisement/video/AdvertUnityRewardedVideoController.h"

#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

AdvertUnityRewardedVideoController::AdvertUnityRewardedVideoController(const Json& cfgObj,
                                                                       std::optional<std::string> appName,
                                                                       std::optional<std::string> appDesc,
                                                                       bool ifDebug)
    : AdvertUnityFullScreenController(cfgObj, std::move(appName), std::move(appDesc), ifDebug,
                                      AdvertManager::ADTYPE_REWARDVIDEO, TAG) {}

void AdvertUnityRewardedVideoController::onWatchedToEnd(const std::string& info) {
    // The reward is reported while the ad is still unfinished; swapping the two calls would
    // announce the finish before the reward.
    baseOnRewarded(info);
    baseOnFinish(info);
}

}  // namespace Mivo::advertisement
