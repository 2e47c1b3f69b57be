/*
 * Drives a banner placement by turning base-class requests into calls on the video network, and
 * the network's callbacks into base-class events. The constructor builds the callbacks once, and
 * every load and show reuses them. A load or show first has to pass the base class, then goes to
 * the network; its outcome comes back later through the options.
 */
#include "advertisement/video/AdvertUnityBannerController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace video = Mivo::adnetworks::video;

AdvertUnityBannerController::AdvertUnityBannerController(const Json& cfgObj, std::optional<std::string> appName,
                                                         std::optional<std::string> appDesc, bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_BANNER;
    m_source = AdvertManager::ADSOURCE_UNITY;
    m_controllerName = TAG;
    // The callbacks hold a raw `this` plus this weak reference, which expires with the controller.
    // Checking it without locking is enough only because callbacks and destruction share the main
    // thread.
    std::weak_ptr<const bool> alive = m_alive;
    const auto guarded = [this, alive](void (AdvertUnityBannerController::*handler)()) {
        return [this, alive, handler] {
            if (!alive.expired()) (this->*handler)();
        };
    };
    m_options.showCallback = guarded(&AdvertUnityBannerController::onShown);
    m_options.hideCallback = guarded(&AdvertUnityBannerController::onHidden);
    m_loadOptions.loadCallback = guarded(&AdvertUnityBannerController::onLoaded);
    // Written out by hand because `guarded` takes only handlers without arguments, and this one
    // must pass the message.
    m_loadOptions.errorCallback = [this, alive](const std::string& message) {
        if (!alive.expired()) onError(message);
    };
}

bool AdvertUnityBannerController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::load(sceneObject, listener)) return false;
    // A load is already under way, so the caller gets success and no second request goes out.
    if (m_state == STATE_LOADING) return true;
    // Set before the request, so this assignment cannot overwrite the state left by a callback
    // that the request might trigger.
    m_state = STATE_LOADING;
    // A setting of the network for all its banners, made again on every load.
    m_networks->video().bannerSetPosition(video::BannerPosition::TopCenter);
    m_networks->video().bannerLoad(ID(), m_loadOptions);
    baseOnRequest();
    return true;
}

bool AdvertUnityBannerController::Loaded() {
    const bool fresh = AdvertBaseController::Loaded();
    // Both must hold: the base class still counts the ad as loaded, and the network reports the
    // placement ready now.
    return fresh && m_networks->video().isReady(ID());
}

bool AdvertUnityBannerController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::show(sceneObject, listener)) return false;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "AdvertUnityBanner Show called");
    m_networks->video().bannerShow(ID(), m_options);
    // True means the request was handed over; `onShown` reports the actual display.
    return true;
}

bool AdvertUnityBannerController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::loadAndShow(sceneObject, listener);
}

bool AdvertUnityBannerController::close() {
    AdvertBaseController::close();
    // Unlike load and show, this call names no placement.
    m_networks->video().bannerHide(/*destroy*/ true);
    return true;
}

void AdvertUnityBannerController::onLoaded() {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "AdvertUnityBanner On Ready");
    baseOnLoaded();
}

void AdvertUnityBannerController::onError(const std::string& message) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, message);
    baseOnLoadError(message);
}

void AdvertUnityBannerController::onShown() {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "AdvertUnityBanner On Start");
    baseOnShowed();
}

// Reached through the hide callback, so a hidden banner counts as a finished ad.
void AdvertUnityBannerController::onHidden() {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "AdvertUnityBanner On Finish");
    baseOnFinish("AdverUnityBanner On Finish");
}

}  // namespace Mivo::advertisement
