/*
 * Drives one banner view from request to teardown and turns its events into the base controller's
 * loaded, failed, shown, clicked and finished reports. Each load replaces the view together with
 * its event stream, and the handlers run on the main thread through that stream. m_state is shared
 * with the base class and keeps a second request from starting while one is under way.
 */
#include "advertisement/admob/AdvertAdmobBannerController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace admob = Mivo::adnetworks::admob;

AdvertAdmobBannerController::AdvertAdmobBannerController(const Json& cfgObj, std::optional<std::string> appName,
                                                         std::optional<std::string> appDesc, bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_BANNER;
    m_source = AdvertManager::ADSOURCE_ADMOB;
    m_controllerName = TAG;
    m_testid = TEST_ADID;
}

AdvertAdmobBannerController::~AdvertAdmobBannerController() { destroyBannerAd(); }

// Leaves m_BannerAd set: load overwrites it at once and close resets it.
void AdvertAdmobBannerController::destroyBannerAd() {
    if (!m_BannerAd) return;
    // The stream is closed before the view is destroyed, so events raised by destroy() itself are
    // dropped as well.
    m_bannerEvents.close();
    m_BannerAd->destroy();
}

bool AdvertAdmobBannerController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    AdvertBaseController::load(sceneObject, listener);
    // A load during a running one succeeds without a new request, and the view that is loading is
    // kept.
    if (m_state == STATE_LOADING) return true;
    m_state = STATE_LOADING;
    destroyBannerAd();
    m_BannerAd = m_networks->admob().createBannerView(ID(), admob::AdSize::banner(), admob::AdPosition::Bottom);
    // relay() copies the stream into each handler, so the new stream has to exist before the
    // handlers are attached; the old one is already closed.
    m_bannerEvents = m_relay.newStream();
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "MIVOAdAdmobBannerController show with " + ID().value_or(""));
    m_BannerAd->onAdLoaded().attach(m_bannerEvents.relay(this, &AdvertAdmobBannerController::HandleOnAdLoaded));
    m_BannerAd->onAdFailedToLoad().attach(
        m_bannerEvents.relay(this, &AdvertAdmobBannerController::HandleOnAdFailedToLoad));
    m_BannerAd->onAdOpening().attach(m_bannerEvents.relay(this, &AdvertAdmobBannerController::HandleOnAdOpened));
    m_BannerAd->onAdClosed().attach(m_bannerEvents.relay(this, &AdvertAdmobBannerController::HandleOnAdClosed));
    m_BannerAd->onAdLeavingApplication().attach(
        m_bannerEvents.relay(this, &AdvertAdmobBannerController::HandleOnAdLeavingApplication));
    // Requested only after all handlers are attached, so an early answer is not missed.
    m_BannerAd->loadAd(admob::AdRequest::Builder().build());
    baseOnRequest();
    return true;
}

bool AdvertAdmobBannerController::Loaded() { return AdvertBaseController::Loaded(); }

bool AdvertAdmobBannerController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::show(sceneObject, listener);
}

bool AdvertAdmobBannerController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::loadAndShow(sceneObject, listener);
}

bool AdvertAdmobBannerController::close() {
    AdvertBaseController::close();
    if (m_BannerAd) {
        destroyBannerAd();
        // With the pointer cleared, a second close finds no view and leaves the state alone.
        m_BannerAd.reset();
        // A load under way went with the view and will never answer: left in
        // STATE_LOADING, every later load would be taken for it and request nothing.
        if (m_state == STATE_LOADING) m_state = STATE_ERROR;
    }
    return true;
}

void AdvertAdmobBannerController::HandleOnAdLoaded(const admob::EventArgs& args) {
    (void)args;
    baseOnLoaded();
}

void AdvertAdmobBannerController::HandleOnAdFailedToLoad(const admob::AdErrorEventArgs& args) {
    // The prefix goes to the log and to the base class alike: the message "No fill" is reported as
    // "errcode No fill".
    const std::string error = "errcode " + args.message;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "Banner onAdFailed message " + error);
    baseOnLoadError(error);
}

void AdvertAdmobBannerController::HandleOnAdOpened(const admob::EventArgs& args) {
    (void)args;
    baseOnShowed();
}

// The banner's closed event counts as the end of the ad, with the event's text as the message.
void AdvertAdmobBannerController::HandleOnAdClosed(const admob::EventArgs& args) { baseOnFinish(args.toString()); }

void AdvertAdmobBannerController::HandleOnAdLeavingApplication(const admob::EventArgs& args) {
    (void)args;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Banner HandleOnAdLeavingApplication message");
    // Leaving the application is the event that this controller reports as a click.
    baseOnClicked();
}

}  // namespace Mivo::advertisement
