/*
 * Passes each banner call on to the shared TopOnSandbox, which holds the listener slot, the unit
 * state and the scheduled events; the client itself keeps no banner state.
 */
#include <mivo/sandbox/adnetworks/topon/SandboxBannerClient.h>

#include <mivo/sandbox/adnetworks/topon/TopOnSandbox.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

void SandboxBannerClient::setListener(BannerListener* listener) {
    m_sandbox->core().recorder().call("banner.setListener", {listener ? "listener" : "null"});
    m_sandbox->bannerListener().set(listener);
}

// Goes straight to the slot and makes no recorder entry of its own, unlike setListener.
void SandboxBannerClient::clearListener(const BannerListener* listener) { m_sandbox->bannerListener().clear(listener); }

void SandboxBannerClient::loadBannerAd(const std::optional<std::string>& placementId, const BannerExtras& extras) {
    m_sandbox->loadBanner(placementId, extras);
}

void SandboxBannerClient::showBannerAd(const std::optional<std::string>& placementId, BannerPosition position) {
    m_sandbox->showBanner(placementId, position);
}

void SandboxBannerClient::removeBannerAd(const std::optional<std::string>& placementId) { m_sandbox->removeBanner(placementId); }

}  // namespace Mivo::sandbox::adnetworks::topon
