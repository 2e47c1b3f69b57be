/*
 * Joins one interstitial placement of the video network to AdvertBaseController. Loaded and show
 * ask the base first and reach the network only when it agrees. Events travel the other way: the
 * listener methods drop those of other placements and pass the rest to the base's baseOn reports.
 */
#include "sdk/advertisement/video/AdvertUnityInterstitialController.h"

#include "sdk/MIVOUtil.h"
#include "sdk/advertisement/AdNetworkAccess.h"
#include "sdk/advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace video = platform::adnetworks::video;

AdvertUnityInterstitialController::AdvertUnityInterstitialController(const Json& cfgObj,
                                                                     std::optional<std::string> appName,
                                                                     std::optional<std::string> appDesc, bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_INTERSTITIAL;
    m_source = AdvertManager::ADSOURCE_UNITY;
    m_controllerName = TAG;
    // The network is handed this object's own pointer, so the destructor has to take the
    // registration back.
    m_networks->video().addListener(this);
}

AdvertUnityInterstitialController::~AdvertUnityInterstitialController() { m_networks->video().removeListener(this); }

bool AdvertUnityInterstitialController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    // Set before the base's load runs and without waiting for onReady; whether a video is really
    // there is asked later, in Loaded.
    m_state = STATE_LOADED;
    return AdvertBaseController::load(sceneObject, listener);
}

bool AdvertUnityInterstitialController::Loaded() {
    const bool fresh = AdvertBaseController::Loaded();
    return fresh && m_networks->video().isReady(ID());
}

bool AdvertUnityInterstitialController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::show(sceneObject, listener)) return false;
    m_networks->video().show(ID());
    return true;
}

bool AdvertUnityInterstitialController::isMine(const std::optional<std::string>& placementId) const {
    const auto id = ID();
    // Both ids must be present: comparing the optionals directly would let an event without an id
    // match a controller without one.
    return placementId && id && *placementId == *id;
}

void AdvertUnityInterstitialController::onReady(const std::optional<std::string>& placementId) {
    if (isMine(placementId)) baseOnLoaded();
}

void AdvertUnityInterstitialController::onError(const std::string& message) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, message);
    // The event names no placement, so isMine cannot filter it.
    baseOnError(message);
}

void AdvertUnityInterstitialController::onStarted(const std::optional<std::string>& placementId) {
    if (isMine(placementId)) baseOnShowed();
}

void AdvertUnityInterstitialController::onFinished(const std::optional<std::string>& placementId,
                                                   video::ShowResult result) {
    if (!isMine(placementId)) return;
    // Only Failed counts as an error; a skipped video still ends as a normal finish.
    switch (result) {
        case video::ShowResult::Failed: baseOnError("AdvertUnityInterstitial Failed"); break;
        case video::ShowResult::Skipped: baseOnFinish("AdvertUnityInterstitial Skipped"); break;
        default: baseOnFinish("AdvertUnityInterstitial Finished"); break;
    }
}

}  // namespace Mivo::advertisement
