/*
 * Drives interstitial ad objects from request to close and turns their events into the base
 * controller's reports. Up to two objects exist at once: the current one, which load replaces, and
 * a retired one whose show was still up when it was replaced. m_onScreen decides between
 * destroying and retiring, so the opened and closed handlers must keep it right. Each object has
 * its own stream, which lets one be silenced while the other is still heard.
 */
#include "advertisement/admob/AdvertAdmobInterstitialController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace admob = Mivo::adnetworks::admob;

namespace {
void admobInterstitialDebug(const std::string& text) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, AdvertAdmobInterstitialController::TAG, text);
}
}  // namespace

AdvertAdmobInterstitialController::AdvertAdmobInterstitialController(const Json& cfgObj,
                                                                     std::optional<std::string> appName,
                                                                     std::optional<std::string> appDesc, bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_INTERSTITIAL;
    m_source = AdvertManager::ADSOURCE_ADMOB;
    m_controllerName = TAG;
    m_testid = TEST_ADID;
}

// The order matters: with a show still up, the first call only retires the object, and the second
// then destroys it.
AdvertAdmobInterstitialController::~AdvertAdmobInterstitialController() {
    destroyInterstitialAd();
    destroyRetiredAd();
}

void AdvertAdmobInterstitialController::destroyInterstitialAd() {
    if (!m_InterstitialAd) return;
    if (m_onScreen) {
        // Its show is still up: keep hearing it until it closes.
        destroyRetiredAd();
        // The move leaves m_InterstitialAd empty until load assigns the new object.
        m_retiredAd = std::move(m_InterstitialAd);
        // The copy shares its open flag with m_adEvents. When load then gives m_adEvents a new
        // stream, the old one stays open through this copy.
        m_retiredEvents = m_adEvents;
        // The flag speaks of the current object, and the one about to be created is not on screen.
        m_onScreen = false;
        return;
    }
    m_adEvents.close();
    m_InterstitialAd->destroy();
}

void AdvertAdmobInterstitialController::destroyRetiredAd() {
    if (!m_retiredAd) return;
    // Closed first, so nothing the object sends while being destroyed gets through. The reset
    // below makes repeated calls do nothing.
    m_retiredEvents.close();
    m_retiredAd->destroy();
    m_retiredAd.reset();
}

bool AdvertAdmobInterstitialController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    AdvertBaseController::load(sceneObject, listener);
    // A request under way is kept, and the caller gets true without a second one.
    if (m_state == STATE_LOADING) return true;
    m_state = STATE_LOADING;
    destroyInterstitialAd();
    m_InterstitialAd = m_networks->admob().createInterstitialAd(ID());
    // Must follow destroyInterstitialAd, which closes or hands over the old stream, and precede
    // the handlers, which each copy the new one.
    m_adEvents = m_relay.newStream();
    admobInterstitialDebug("MIVOAdAdmobInterstitialController load with " + ID().value_or(""));
    using C = AdvertAdmobInterstitialController;
    m_InterstitialAd->onAdLoaded().attach(m_adEvents.relay(this, &C::HandleOnAdLoaded));
    m_InterstitialAd->onAdFailedToLoad().attach(m_adEvents.relay(this, &C::HandleOnAdFailedToLoad));
    m_InterstitialAd->onAdOpening().attach(m_adEvents.relay(this, &C::HandleOnAdOpened));
    m_InterstitialAd->onAdClosed().attach(m_adEvents.relay(this, &C::HandleOnAdClosed));
    m_InterstitialAd->onAdLeavingApplication().attach(m_adEvents.relay(this, &C::HandleOnAdLeavingApplication));
    m_InterstitialAd->loadAd(admob::AdRequest::Builder().build());
    baseOnRequest();
    return true;
}

bool AdvertAdmobInterstitialController::Loaded() {
    // The base rules first: an expired ad starts a new load, which replaces the object.
    const bool fresh = AdvertBaseController::Loaded();
    // Read after the base call because that may have replaced the object. Both the base state and
    // the network's own answer have to agree that the ad is ready.
    return fresh && m_InterstitialAd && m_InterstitialAd->isLoaded();
}

bool AdvertAdmobInterstitialController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    // The base class decides first; if it refuses, the network is not asked to show anything.
    if (!AdvertBaseController::show(sceneObject, listener) || !m_InterstitialAd) return false;
    m_InterstitialAd->show();
    return true;
}

bool AdvertAdmobInterstitialController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::loadAndShow(sceneObject, listener);
}

// The ad object is not destroyed here; that is left to the next load or the destructor.
bool AdvertAdmobInterstitialController::close() { return AdvertBaseController::close(); }

void AdvertAdmobInterstitialController::HandleOnAdLoaded(const admob::EventArgs& args) {
    (void)args;
    admobInterstitialDebug("Interstitial onInteractionAdLoad");
    baseOnLoaded();
}

void AdvertAdmobInterstitialController::HandleOnAdFailedToLoad(const admob::AdErrorEventArgs& args) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "Interstitial onError message " + args.message);
    baseOnLoadError(args.message);
}

void AdvertAdmobInterstitialController::HandleOnAdOpened(const admob::EventArgs& args) {
    (void)args;
    admobInterstitialDebug("Interstitial onAdShow");
    // Set before baseOnShowed, so that a reload started from within that call retires this object
    // instead of destroying it under the player.
    m_onScreen = true;
    baseOnShowed();
}

void AdvertAdmobInterstitialController::HandleOnAdClosed(const admob::EventArgs& args) {
    (void)args;
    admobInterstitialDebug("Interstitial onAdClosed");
    // Cleared before baseOnFinish, so that a load started from there destroys the closed object
    // and does not retire it.
    m_onScreen = false;
    baseOnFinish("AdClosed");
    // Does nothing when the ad that closed was the current one, since no object is retired then.
    destroyRetiredAd();
}

void AdvertAdmobInterstitialController::HandleOnAdLeavingApplication(const admob::EventArgs& args) {
    (void)args;
    admobInterstitialDebug("Interstitial onAdLeftApplication");
    // As with the banner, leaving the application is reported as a click.
    baseOnClicked();
}

}  // namespace Mivo::advertisement
