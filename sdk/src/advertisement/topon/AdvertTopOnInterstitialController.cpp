/*
 * Runs TopOn interstitials in two halves. Outgoing calls pass the base class's checks first and
 * then reach the interstitial client with this unit's id; the client's answers return through the
 * shared router to the onInterstitial methods. These come in on the client's thread and post to
 * the relay, so state changes and listener reports happen on the main thread. Unlike the banner, a
 * loaded interstitial waits until show is called.
 */
#include "advertisement/topon/AdvertTopOnInterstitialController.h"

#include <mivo/MIVOUtil.h>
#include "advertisement/AdNetworkAccess.h"
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

namespace topon = Mivo::adnetworks::topon;

namespace {
void toponInterstitialDebug(const std::string& text) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, AdvertTopOnInterstitialController::TAG, text);
}
void toponInterstitialError(const std::string& text) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, AdvertTopOnInterstitialController::TAG, text);
}
}  // namespace

AdvertTopOnInterstitialController::AdvertTopOnInterstitialController(const Json& cfgObj,
                                                                     std::optional<std::string> appName,
                                                                     std::optional<std::string> appDesc, bool ifDebug)
    : AdvertBaseController(cfgObj, std::move(appName), std::move(appDesc), ifDebug), m_networks(wiredAdNetworks()) {
    m_type = AdvertManager::ADTYPE_INTERSTITIAL;
    m_source = AdvertManager::ADSOURCE_TOPON;
    m_controllerName = TAG;
    m_router = TopOnInterstitialRouter::of(m_networks);
    // Joins the router once the fields above are set, since callbacks can start here. The router
    // holds a plain this, which the destructor must withdraw.
    m_router->add(ID().value_or(""), this);
}

// Withdrawing happens in the body, while the members, the relay among them, are still alive for a
// callback that is just ending.
AdvertTopOnInterstitialController::~AdvertTopOnInterstitialController() {
    // First of all: once this returns, the client's thread is not in a callback of ours.
    m_router->remove(this);
}

bool AdvertTopOnInterstitialController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    // A refusal by the base class ends the load before the state changes or the client is called.
    if (!AdvertBaseController::load(sceneObject, listener)) return false;
    if (m_state == STATE_LOADING) return true;
    // Marks the request as pending before the client is called, so a repeated load returns true at
    // the check above and sends no second request.
    m_state = STATE_LOADING;
    m_networks->topon().interstitial().loadInterstitialAd(ID(), topon::Extras{});
    toponInterstitialDebug("MIVOTopOnInterstitialController load with " + ID().value_or(""));
    baseOnRequest();
    return true;
}

// Compares by the order of the state constants: a unit that is still loading, or has not begun, is
// not ready even if the base class says yes.
bool AdvertTopOnInterstitialController::Loaded() { return AdvertBaseController::Loaded() && m_state > STATE_LOADING; }

// True means the client was asked to show the ad, not that it appeared; that news comes later
// through onInterstitialShown.
bool AdvertTopOnInterstitialController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!AdvertBaseController::show(sceneObject, listener)) return false;
    m_networks->topon().interstitial().showInterstitialAd(ID());
    return true;
}

bool AdvertTopOnInterstitialController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return AdvertBaseController::loadAndShow(sceneObject, listener);
}

// Nothing is sent to the client here, in contrast to the banner, which must be taken off the
// screen.
bool AdvertTopOnInterstitialController::close() { return AdvertBaseController::close(); }

void AdvertTopOnInterstitialController::onInterstitialLoaded(const std::string& unitId) {
    // The unit id is copied into the task because the task outlives this call and the reference
    // might not.
    m_relay.post([this, unitId] {
        toponInterstitialDebug("Interstitial onInteractionAdLoad " + unitId);
        baseOnLoaded();
    });
}

void AdvertTopOnInterstitialController::onInterstitialLoadFailed(const std::string& unitId, const std::string& code,
                                                                 const std::string& message) {
    (void)unitId;
    (void)code;
    // Only the message travels on; the error code is dropped here and does not appear in the log
    // either.
    m_relay.post([this, message] {
        toponInterstitialError("Interstitial onError message " + message);
        baseOnLoadError(message);
    });
}

void AdvertTopOnInterstitialController::onInterstitialShown(const std::string& unitId, const topon::AdInfo& info) {
    (void)info;
    m_relay.post([this, unitId] {
        toponInterstitialDebug("Interstitial onAdShow " + unitId);
        baseOnShowed();
    });
}

void AdvertTopOnInterstitialController::onInterstitialFailedToShow(const std::string& unitId) {
    // Works on a copy of the id alone and needs no controller, as no state changes.
    m_relay.post([unitId] { toponInterstitialError("Developer callback onInterstitialAdFailedToShow :" + unitId); });
}

void AdvertTopOnInterstitialController::onInterstitialClosed(const std::string& unitId, const topon::AdInfo& info) {
    (void)info;
    // The finish is reported with the fixed text AdClosed, the same one the AdMob rewarded
    // controller uses.
    m_relay.post([this, unitId] {
        toponInterstitialDebug("Interstitial onAdClosed " + unitId);
        baseOnFinish("AdClosed");
    });
}

void AdvertTopOnInterstitialController::onInterstitialClicked(const std::string& unitId, const topon::AdInfo& info) {
    (void)info;
    m_relay.post([this, unitId] {
        toponInterstitialDebug("Interstitial onAdLeftApplication " + unitId);
        baseOnClicked();
    });
}

void AdvertTopOnInterstitialController::onInterstitialVideoStarted(const std::string& unitId,
                                                                   const topon::AdInfo& info) {
    (void)info;
    // The start and end of the video are log entries only; the finish is reported from
    // onInterstitialClosed.
    m_relay.post([unitId] { toponInterstitialDebug("Developer callback onInterstitialAdStartPlayingVideo :" + unitId); });
}

void AdvertTopOnInterstitialController::onInterstitialVideoEnded(const std::string& unitId,
                                                                 const topon::AdInfo& info) {
    (void)info;
    m_relay.post([unitId] { toponInterstitialDebug("Developer callback onInterstitialAdEndPlayingVideo :" + unitId); });
}

void AdvertTopOnInterstitialController::onInterstitialVideoFailed(const std::string& unitId, const std::string& code,
                                                                  const std::string& message) {
    // Here the code is kept, unlike in a failed load, because this log line is the only trace of
    // the failure.
    m_relay.post([unitId, code, message] {
        toponInterstitialError("Developer callback onInterstitialAdFailedToPlayVideo :" + unitId + "--code:" + code +
                               "--msg:" + message);
    });
}

}  // namespace Mivo::advertisement
