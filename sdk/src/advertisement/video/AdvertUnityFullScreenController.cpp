/*
 * Translates the video network's global events into base-class events for one full-screen
 * placement. The controller listens from construction to destruction and drops events whose
 * placement id is not its own, except errors, which it cannot filter. Subclasses supply the type
 * and tag and may change what happens when a video is watched to the end.
 */
#include "advertisement/video/AdvertUnityFullScreenController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace video = Mivo::adnetworks::video;

AdvertUnityFullScreenController::AdvertUnityFullScreenController(const Json& cfgObj, std::optional<std::string> appName,
                                                                 std::optional<std::string> appDesc, bool ifDebug,
                                                                 int type, const std::string& tag)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = type;
    m_source = AdvertManager::ADSOURCE_UNITY;
    m_controllerName = tag;
    // Comes after the type, source and name are set, so an event finds them filled in.
    m_networks->video().addListener(this);
}

AdvertUnityFullScreenController::~AdvertUnityFullScreenController() { m_networks->video().removeListener(this); }

bool AdvertUnityFullScreenController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    // The base class runs with the state already at loaded, whatever it was before. That is no
    // proof of a ready ad, so `Loaded` still asks the network.
    m_state = STATE_LOADED;
    return AdvertBaseController::load(sceneObject, listener);
}

bool AdvertUnityFullScreenController::Loaded() {
    const bool fresh = AdvertBaseController::Loaded();
    return fresh && m_networks->video().isReady(ID());
}

bool AdvertUnityFullScreenController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::show(sceneObject, listener)) return false;
    m_networks->video().show(ID());
    return true;
}

bool AdvertUnityFullScreenController::isMine(const std::optional<std::string>& placementId) const {
    const auto id = ID();
    // Both ids must be present: "a" matches "a", but two missing ids do not match, as they would
    // if the optionals were compared directly.
    return placementId && id && *placementId == *id;
}

void AdvertUnityFullScreenController::onReady(const std::optional<std::string>& placementId) {
    if (isMine(placementId)) baseOnLoaded();
}

void AdvertUnityFullScreenController::onError(const std::string& message) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, m_controllerName.value_or(""), message);
    // Reported as a load error even if this placement did not cause it.
    baseOnLoadError(message);
}

void AdvertUnityFullScreenController::onStarted(const std::optional<std::string>& placementId) {
    if (isMine(placementId)) baseOnShowed();
}

void AdvertUnityFullScreenController::onFinished(const std::optional<std::string>& placementId,
                                                 video::ShowResult result) {
    if (!isMine(placementId)) return;
    switch (result) {
        case video::ShowResult::Failed: baseOnShowError("AdvertUnityInterstitial Failed"); break;
        // A skipped video finishes without passing through `onWatchedToEnd`, so a rewarded
        // placement gives no reward for it.
        case video::ShowResult::Skipped: baseOnFinish("AdvertUnityInterstitial Skipped"); break;
        // Takes any result other than failed or skipped as watched to the end.
        default: onWatchedToEnd("AdvertUnityInterstitial Finished"); break;
    }
}

void AdvertUnityFullScreenController::onWatchedToEnd(const std::string& info) { baseOnFinish(info); }

}  // namespace Mivo::advertisement
