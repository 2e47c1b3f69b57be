/*
 * Runs TopOn rewarded videos: load and show go to the rewarded-video client, and its answers come
 * back through the shared router on the client's thread. Each callback copies the text it needs
 * and posts a task to the relay, which logs and, for all but the end of playback, calls a baseOn
 * method on the main thread. Reward and close are separate reports, so a listener learns of a
 * reward only through the reward callback. A loaded video waits for show.
 */
#include "advertisement/topon/AdvertTopOnRewardedVideoController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace topon = Mivo::adnetworks::topon;

namespace {
void toponRewardedDebug(const std::string& text) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, AdvertTopOnRewardedVideoController::TAG, text);
}
void toponRewardedError(const std::string& text) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, AdvertTopOnRewardedVideoController::TAG, text);
}
}  // namespace

AdvertTopOnRewardedVideoController::AdvertTopOnRewardedVideoController(const Json& cfgObj,
                                                                       std::optional<std::string> appName,
                                                                       std::optional<std::string> appDesc,
                                                                       bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_REWARDVIDEO;
    m_source = AdvertManager::ADSOURCE_TOPON;
    m_controllerName = TAG;
    m_router = TopOnRewardedVideoRouter::of(m_networks);
    // The last step, as callbacks may arrive once the router knows this object. It is stored as a
    // plain this, so it must be removed before the object dies.
    m_router->add(ID().value_or(""), this);
}

// Removal belongs in the body: the members are destroyed after it, so a callback still running can
// use the relay.
AdvertTopOnRewardedVideoController::~AdvertTopOnRewardedVideoController() {
    // First of all: once this returns, the client's thread is not in a callback of ours.
    m_router->remove(this);
}

bool AdvertTopOnRewardedVideoController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::load(sceneObject, listener)) return false;
    if (m_state == STATE_LOADING) return true;
    // Set ahead of the client call, so that another load during the wait returns true above
    // without a second request.
    m_state = STATE_LOADING;
    m_networks->topon().rewardedVideo().loadVideoAd(ID(), topon::Extras{});
    toponRewardedDebug("MIVOTopOnRewardVideoController load with " + ID().value_or(""));
    baseOnRequest();
    return true;
}

bool AdvertTopOnRewardedVideoController::Loaded() {
    // Logged before the base class is asked, so the line shows the state as it was on entry, also
    // when the answer is no.
    toponRewardedDebug("MIVOTopOnRewardVideoController ID " + ID().value_or("") + " isLoaded called state " +
                       std::to_string(m_state));
    // Both must agree: the base class, and a state past STATE_LOADING in the order of the
    // constants. During a pending load the second part is false.
    return AdvertBaseController::Loaded() && m_state > STATE_LOADING;
}

bool AdvertTopOnRewardedVideoController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    // If the base class refuses, the client is not called. A true result only says that the
    // request was passed on; playback that fails is reported by onRewardedVideoPlayFailed.
    if (!AdvertBaseController::show(sceneObject, listener)) return false;
    m_networks->topon().rewardedVideo().showVideoAd(ID());
    return true;
}

bool AdvertTopOnRewardedVideoController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::loadAndShow(sceneObject, listener);
}

// The base class's close is all there is; no call goes to the client.
bool AdvertTopOnRewardedVideoController::close() { return AdvertBaseController::close(); }

void AdvertTopOnRewardedVideoController::onRewardedVideoLoaded(const std::string& unitId) {
    m_relay.post([this, unitId] {
        toponRewardedDebug("RewardVideo onInteractionAdLoad " + unitId);
        baseOnLoaded();
    });
}

void AdvertTopOnRewardedVideoController::onRewardedVideoLoadFailed(const std::string& unitId, const std::string& code,
                                                                   const std::string& message) {
    (void)unitId;
    (void)code;
    // The message is copied because the task runs after this call has returned. The unit id and
    // code are left out of both log and report.
    m_relay.post([this, message] {
        toponRewardedError("RewardVideo onError message " + message);
        baseOnLoadError(message);
    });
}

void AdvertTopOnRewardedVideoController::onRewardedVideoPlayStarted(const std::string& unitId,
                                                                    const topon::AdInfo& info) {
    (void)info;
    m_relay.post([this, unitId] {
        toponRewardedDebug("Rewardvideo onAdShow " + unitId);
        baseOnShowed();
    });
}

void AdvertTopOnRewardedVideoController::onRewardedVideoPlayEnded(const std::string& unitId,
                                                                  const topon::AdInfo& info) {
    (void)info;
    // Playback ending is neither a reward nor a finish, so it is only logged; those two have
    // callbacks of their own.
    m_relay.post([unitId] { toponRewardedDebug("Developer onRewardedVideoAdPlayEnd------ " + unitId); });
}

void AdvertTopOnRewardedVideoController::onRewardedVideoPlayFailed(const std::string& unitId, const std::string& code,
                                                                   const std::string& message) {
    (void)unitId;
    (void)code;
    // Unlike the interstitial's failed show, this one is reported to the base class and not just
    // logged.
    m_relay.post([this, message] {
        toponRewardedError("Rewardvideo onErrorShow message " + message);
        baseOnShowError(message);
    });
}

void AdvertTopOnRewardedVideoController::onRewardedVideoClosed(const std::string& unitId, bool rewarded,
                                                               const topon::AdInfo& info) {
    (void)rewarded;
    (void)info;
    // Sends the same finish whether or not a reward was earned. Code that needs to know must look
    // for the reward report.
    m_relay.post([this, unitId] {
        toponRewardedDebug("Rewardvideo onAdClosed " + unitId);
        baseOnFinish("onRewardedVideoAdPlayClosed");
    });
}

void AdvertTopOnRewardedVideoController::onRewardedVideoClicked(const std::string& unitId,
                                                                const topon::AdInfo& info) {
    (void)info;
    m_relay.post([this, unitId] {
        toponRewardedDebug("Rewardvideo onAdClicked " + unitId);
        baseOnClicked();
    });
}

void AdvertTopOnRewardedVideoController::onRewardedVideoReward(const std::string& unitId, const topon::AdInfo& info) {
    (void)info;
    m_relay.post([this, unitId] {
        toponRewardedDebug("Rewardvideo onAdReward " + unitId);
        // The text is fixed, so no details of the reward are passed on; the AdMob controller sends
        // the reward's own text instead.
        baseOnRewarded("onReward");
    });
}

}  // namespace Mivo::advertisement
