/*
 * Runs TopOn banners: requests go straight to the banner client, and answers come back through a
 * shared router that calls the onBanner methods. Those methods run on the client's thread, so they
 * only copy what they need and post the work to the relay, where the baseOn methods and the
 * logging run. A load that succeeds leads to show without a further call from outside, using the
 * scene object and listener kept by the base class. Impressions and auto-refresh results are
 * logged and go no further.
 */
#include <mivo/platform/core/Services.h>
#include "advertisement/topon/AdvertTopOnBannerController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace topon = Mivo::adnetworks::topon;

AdvertTopOnBannerController::AdvertTopOnBannerController(const Json& cfgObj, std::optional<std::string> appName,
                                                         std::optional<std::string> appDesc, bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_BANNER;
    m_source = AdvertManager::ADSOURCE_TOPON;
    m_controllerName = TAG;
    m_router = TopOnBannerRouter::of(m_networks);
    // Registered last, when the fields above are set, because callbacks may come from here on. The
    // router is given a plain this, so the destructor has to take it out again.
    m_router->add(ID().value_or(""), this);
}

// The body runs before the members are destroyed, so the relay still exists while a last callback
// finishes.
AdvertTopOnBannerController::~AdvertTopOnBannerController() {
    // First of all: once this returns, the client's thread is not in a callback of ours.
    m_router->remove(this);
}

bool AdvertTopOnBannerController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::load(sceneObject, listener)) return false;
    if (m_state == STATE_LOADING) return true;
    m_state = STATE_LOADING;
    topon::BannerExtras extras;
    // The banner spans the full screen width and is 100 high, counted in pixels: a screen 1080
    // wide gives 1080 by 100.
    extras[topon::kBannerAdSizeExtraKey] =
        topon::BannerSize{Mivo::platform::services().app->screenWidth(), 100, /*usesPixel*/ true};
    m_networks->topon().banner().loadBannerAd(ID(), extras);
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "MIVOTopOnBannerController load with " + ID().value_or(""));
    baseOnRequest();
    return true;
}

// Relies on the order of the state constants: states up to and including STATE_LOADING count as
// not ready, so this is false right after load.
bool AdvertTopOnBannerController::Loaded() { return AdvertBaseController::Loaded() && m_state > STATE_LOADING; }

bool AdvertTopOnBannerController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::show(sceneObject, listener)) return false;
    const auto position = JsonField::text(m_cfgObj, CFG_TAG_BANNERPOSITION).get();
    // Only the exact text TopCenter puts the banner at the top; any other text puts it at the
    // bottom.
    m_networks->topon().banner().showBannerAd(
        ID(), position == CFG_TAG_BP_TOPCENTER ? topon::BannerPosition::TopCenter : topon::BannerPosition::BottomCenter);
    return true;
}

bool AdvertTopOnBannerController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::loadAndShow(sceneObject, listener);
}

// Besides the base class's close, the banner has to be removed from the screen through the client.
// The result is true whatever the base class answers.
bool AdvertTopOnBannerController::close() {
    AdvertBaseController::close();
    m_networks->topon().banner().removeBannerAd(ID());
    return true;
}

void AdvertTopOnBannerController::onBannerLoaded(const std::string& unitId) {
    (void)unitId;
    m_relay.post([this] {
        // Comes before show, so that show meets the state a finished load leaves behind.
        baseOnLoaded();
        show(m_sceneObject, m_listener);
    });
}

void AdvertTopOnBannerController::onBannerLoadFailed(const std::string& unitId, const std::string& code,
                                                     const std::string& message) {
    (void)unitId;
    (void)code;
    // The message is captured by value, since the reference may be gone by the time the relay runs
    // this.
    m_relay.post([this, message] {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "Banner onAdFailed message " + message);
        baseOnLoadError(message);
    });
}

void AdvertTopOnBannerController::onBannerImpression(const std::string& unitId, const topon::AdInfo& info) {
    (void)info;
    // Captures no this: logging needs just the unit id and the static TAG.
    m_relay.post([unitId] {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Developer callback onAdImpress :" + unitId);
    });
}

void AdvertTopOnBannerController::onBannerClicked(const std::string& unitId, const topon::AdInfo& info) {
    (void)unitId;
    (void)info;
    m_relay.post([this] {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Banner HandleOnAdLeavingApplication message");
        baseOnClicked();
    });
}

void AdvertTopOnBannerController::onBannerAutoRefreshed(const std::string& unitId, const topon::AdInfo& info) {
    (void)info;
    m_relay.post([unitId] {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Developer callback onAdAutoRefresh :" + unitId);
    });
}

void AdvertTopOnBannerController::onBannerAutoRefreshFailed(const std::string& unitId, const std::string& code,
                                                            const std::string& message) {
    m_relay.post([unitId, code, message] {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                          "Developer callback onAdAutoRefreshFail : " + unitId + "--code:" + code + "--msg:" + message);
    });
}

void AdvertTopOnBannerController::onBannerClosed(const std::string& unitId) {
    (void)unitId;
    m_relay.post([this] { baseOnFinish("onAdClose"); });
}

// A tap on the close button is reported as a finish of its own, told apart from onBannerClosed by
// the text.
void AdvertTopOnBannerController::onBannerCloseButtonTapped(const std::string& unitId, const topon::AdInfo& info) {
    (void)unitId;
    (void)info;
    m_relay.post([this] { baseOnFinish("onAdCloseButtonTapped"); });
}

}  // namespace Mivo::advertisement
