/*
 * Drives one rewarded placement of the video network through AdvertBaseController. The SDK's calls
 * go down through the base to the network, while the network's events come back through the
 * listener methods, which report them to the base. The reward depends on the result given to
 * onFinished, not on show having succeeded.
 */
#include "sdk/advertisement/video/AdvertUnityRewardedVideoController.h"

#include "sdk/MIVOUtil.h"
#include "sdk/advertisement/AdNetworkAccess.h"
#include "sdk/advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace video = platform::adnetworks::video;

AdvertUnityRewardedVideoController::AdvertUnityRewardedVideoController(const Json& cfgObj,
                                                                     std::optional<std::string> appName,
                                                                     std::optional<std::string> appDesc, bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_REWARDVIDEO;
    m_source = AdvertManager::ADSOURCE_UNITY;
    m_controllerName = TAG;
    m_networks->video().addListener(this);
}

// Runs while m_networks is still held, since members are released only after this body.
AdvertUnityRewardedVideoController::~AdvertUnityRewardedVideoController() { m_networks->video().removeListener(this); }

bool AdvertUnityRewardedVideoController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    m_state = STATE_LOADED;
    return AdvertBaseController::load(sceneObject, listener);
}

bool AdvertUnityRewardedVideoController::Loaded() {
    const bool fresh = AdvertBaseController::Loaded();
    // The base's answer comes first; when it is false the network is not asked at all.
    return fresh && m_networks->video().isReady(ID());
}

bool AdvertUnityRewardedVideoController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::show(sceneObject, listener)) return false;
    // The true that follows says only that the request was made; the video's actual start is
    // reported through onStarted.
    m_networks->video().show(ID());
    return true;
}

bool AdvertUnityRewardedVideoController::isMine(const std::optional<std::string>& placementId) const {
    const auto id = ID();
    // An event without an id belongs to nobody, and a controller without an id receives no
    // placement events.
    return placementId && id && *placementId == *id;
}

void AdvertUnityRewardedVideoController::onReady(const std::optional<std::string>& placementId) {
    if (isMine(placementId)) baseOnLoaded();
}

void AdvertUnityRewardedVideoController::onError(const std::string& message) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, message);
    // Passed on unfiltered, so a failure of another placement is reported here too.
    baseOnError(message);
}

void AdvertUnityRewardedVideoController::onStarted(const std::optional<std::string>& placementId) {
    if (isMine(placementId)) baseOnShowed();
}

void AdvertUnityRewardedVideoController::onFinished(const std::optional<std::string>& placementId,
                                                   video::ShowResult result) {
    if (!isMine(placementId)) return;
    // Each result closes the show in its own way: Failed gives one error and no finish, Skipped a
    // finish without a reward, and any other value both reward and finish.
    switch (result) {
        case video::ShowResult::Failed: baseOnError("AdvertUnityInterstitial Failed"); break;
        case video::ShowResult::Skipped: baseOnFinish("AdvertUnityInterstitial Skipped"); break;
        default:
            // Only a video watched to the end earns the reward, reported before the close.
            baseOnRewarded("AdvertUnityInterstitial Finished");
            baseOnFinish("AdvertUnityInterstitial Finished");
            break;
    }
}

}  // namespace Mivo::advertisement
