/*
 * Passes interstitial calls on to the shared TopOnSandbox; results come back later through the
 * interstitial listener slot, not as return values.
 */
#include <mivo/sandbox/adnetworks/topon/SandboxInterstitialClient.h>

#include <mivo/sandbox/adnetworks/topon/TopOnSandbox.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

void SandboxInterstitialClient::setListener(InterstitialListener* listener) {
    m_sandbox->core().recorder().call("interstitial.setListener", {listener ? "listener" : "null"});
    m_sandbox->interstitialListener().set(listener);
}

// The caller passes its own pointer, so a listener that goes away late does not remove the one
// that has replaced it.
void SandboxInterstitialClient::clearListener(const InterstitialListener* listener) {
    m_sandbox->interstitialListener().clear(listener);
}

void SandboxInterstitialClient::loadInterstitialAd(const std::optional<std::string>& placementId, const Extras& extras) {
    m_sandbox->loadInterstitial(placementId, extras);
}

void SandboxInterstitialClient::showInterstitialAd(const std::optional<std::string>& placementId) {
    m_sandbox->showInterstitial(placementId);
}

}  // namespace Mivo::sandbox::adnetworks::topon
