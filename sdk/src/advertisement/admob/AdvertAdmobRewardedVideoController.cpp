/*
 * Runs AdMob rewarded ads behind the common controller interface. A load creates an ad object,
 * attaches six handlers to it through the relay and only then sends the request; show works on the
 * object stored by the latest load. Each handler logs its event and passes it to one baseOn method
 * of the base class, which is how results leave this class. Until the first load there is no ad
 * object, so code outside load checks the pointer before using it.
 */
#include "advertisement/admob/AdvertAdmobRewardedVideoController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace admob = Mivo::adnetworks::admob;

namespace {
void admobRewardedDebug(const std::string& text) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, AdvertAdmobRewardedVideoController::TAG, text);
}
void admobRewardedError(const std::string& text) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, AdvertAdmobRewardedVideoController::TAG, text);
}
}  // namespace

AdvertAdmobRewardedVideoController::AdvertAdmobRewardedVideoController(const Json& cfgObj,
                                                                       std::optional<std::string> appName,
                                                                       std::optional<std::string> appDesc,
                                                                       bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_REWARDVIDEO;
    m_source = AdvertManager::ADSOURCE_ADMOB;
    m_controllerName = TAG;
    // The base class holds the test unit id, and load simply asks ID() for the unit, so the choice
    // between test and configured unit is not made in this class.
    m_testid = TEST_ADID;
}

AdvertAdmobRewardedVideoController::~AdvertAdmobRewardedVideoController() {
    // Gone for good: the current object goes with it. Objects replaced before
    // still send their late events, which find nobody (the relay went with us).
    if (m_RewardedAd) m_RewardedAd->destroy();
}

bool AdvertAdmobRewardedVideoController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    AdvertBaseController::load(sceneObject, listener);
    if (m_state == STATE_LOADING) return true;
    // Set before the request goes out: a second load while this one is pending stops at the check
    // above, returns true and keeps the pending object instead of replacing it.
    m_state = STATE_LOADING;
    m_RewardedAd = m_networks->admob().createRewardedAd(ID());
    admobRewardedDebug("MIVOAdAdmobRewardVideoController load with " + ID().value_or(""));
    using C = AdvertAdmobRewardedVideoController;
    // All six handlers go through this one stream, so a reward and a close keep the order in which
    // they came.
    const MainThreadRelay::Stream& events = m_relay.stream();
    m_RewardedAd->onAdLoaded().attach(events.relay(this, &C::HandleRewardedAdLoaded));
    m_RewardedAd->onAdFailedToLoad().attach(events.relay(this, &C::HandleRewardedAdFailedToLoad));
    m_RewardedAd->onAdOpening().attach(events.relay(this, &C::HandleRewardedAdOpening));
    m_RewardedAd->onAdFailedToShow().attach(events.relay(this, &C::HandleRewardedAdFailedToShow));
    m_RewardedAd->onUserEarnedReward().attach(events.relay(this, &C::HandleUserEarnedReward));
    m_RewardedAd->onAdClosed().attach(events.relay(this, &C::HandleRewardedAdClosed));
    // Sent after the handlers are attached, so that an early answer cannot arrive with nobody
    // listening.
    m_RewardedAd->loadAd(admob::AdRequest::Builder().build());
    baseOnRequest();
    return true;
}

bool AdvertAdmobRewardedVideoController::Loaded() {
    // The base class is asked first, even when no ad object exists. Its yes is not enough: the ad
    // object must also report itself loaded.
    const bool fresh = AdvertBaseController::Loaded();
    return fresh && m_RewardedAd && m_RewardedAd->isLoaded();
}

bool AdvertAdmobRewardedVideoController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    // False means the base class refused or nothing was ever loaded. True only means the ad was
    // asked to show; a failure after that arrives through HandleRewardedAdFailedToShow.
    if (!AdvertBaseController::show(sceneObject, listener) || !m_RewardedAd) return false;
    m_RewardedAd->show();
    return true;
}

bool AdvertAdmobRewardedVideoController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::loadAndShow(sceneObject, listener);
}

bool AdvertAdmobRewardedVideoController::close() { return AdvertBaseController::close(); }

void AdvertAdmobRewardedVideoController::HandleRewardedAdLoaded(const admob::EventArgs& args) {
    (void)args;
    admobRewardedDebug("RewardVideo onInteractionAdLoad");
    baseOnLoaded();
}

void AdvertAdmobRewardedVideoController::HandleRewardedAdFailedToLoad(const admob::AdErrorEventArgs& args) {
    admobRewardedError("RewardVideo onError message " + args.message);
    baseOnLoadError(args.message);
}

void AdvertAdmobRewardedVideoController::HandleRewardedAdOpening(const admob::EventArgs& args) {
    (void)args;
    admobRewardedDebug("Rewardvideo onAdShow");
    baseOnShowed();
}

void AdvertAdmobRewardedVideoController::HandleRewardedAdFailedToShow(const admob::AdErrorEventArgs& args) {
    admobRewardedError("Rewardvideo onErrorShow message " + args.message);
    baseOnShowError(args.message);
}

// The reward is passed on as text, made by its own toString.
void AdvertAdmobRewardedVideoController::HandleUserEarnedReward(const admob::Reward& args) {
    admobRewardedDebug("Rewardvideo onAdReward");
    baseOnRewarded(args.toString());
}

void AdvertAdmobRewardedVideoController::HandleRewardedAdClosed(const admob::EventArgs& args) {
    (void)args;
    admobRewardedDebug("Rewardvideo onAdClosed");
    baseOnFinish("AdClosed");
}

}  // namespace Mivo::advertisement
