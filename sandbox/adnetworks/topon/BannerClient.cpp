/*
 * Passes banner calls on to the shared TopOnSandbox, which holds the listener and does the
 * loading, showing and removing; the only thing added here is a record of each setListener call.
 */
#include "sandbox/adnetworks/topon/BannerClient.h"

#include "sandbox/adnetworks/topon/TopOnSandbox.h"

namespace platform::adnetworks::topon {

// Null is accepted: it is recorded as "null" and handed on like any other listener.
void BannerClient::setListener(BannerListener* listener) {
    m_sandbox->core().recorder().call("banner.setListener", {listener ? "listener" : "null"});
    m_sandbox->bannerListener().set(listener);
}

void BannerClient::clearListener(const BannerListener* listener) { m_sandbox->bannerListener().clear(listener); }

void BannerClient::loadBannerAd(const std::optional<std::string>& placementId, const BannerExtras& extras) {
    m_sandbox->loadBanner(placementId, extras);
}

void BannerClient::showBannerAd(const std::optional<std::string>& placementId, BannerPosition position) {
    m_sandbox->showBanner(placementId, position);
}

void BannerClient::removeBannerAd(const std::optional<std::string>& placementId) { m_sandbox->removeBanner(placementId); }

}  // namespace platform::adnetworks::topon
