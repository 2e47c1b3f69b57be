/*
 * Passes interstitial calls on to the shared TopOnSandbox, which holds the listener slot and the
 * ad state; this client adds a record when the listener is set.
 */
#include "sandbox/adnetworks/topon/InterstitialClient.h"

#include "sandbox/adnetworks/topon/TopOnSandbox.h"

namespace platform::adnetworks::topon {

// The record is written before the listener changes, and it tells only whether one was given, not
// which.
void InterstitialClient::setListener(InterstitialListener* listener) {
    m_sandbox->core().recorder().call("interstitial.setListener", {listener ? "listener" : "null"});
    m_sandbox->interstitialListener().set(listener);
}

void InterstitialClient::clearListener(const InterstitialListener* listener) {
    m_sandbox->interstitialListener().clear(listener);
}

void InterstitialClient::loadInterstitialAd(const std::optional<std::string>& placementId, const Extras& extras) {
    m_sandbox->loadInterstitial(placementId, extras);
}

void InterstitialClient::showInterstitialAd(const std::optional<std::string>& placementId) {
    m_sandbox->showInterstitial(placementId);
}

}  // namespace platform::adnetworks::topon
