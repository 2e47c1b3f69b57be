#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/InterstitialClient.h>
#include <mivo/adnetworks/topon/InterstitialListener.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

class TopOnSandbox;

// TopOn's one interstitial client (see SandboxBannerClient for the listener rule).
class MIVO_EXPORT SandboxInterstitialClient final : public InterstitialClient {
public:
    explicit SandboxInterstitialClient(std::shared_ptr<TopOnSandbox> sandbox) : m_sandbox(std::move(sandbox)) {}

    void setListener(InterstitialListener* listener) override;
    void clearListener(const InterstitialListener* listener) override;
    // Later onInterstitialLoaded or onInterstitialLoadFailed.
    void loadInterstitialAd(const std::optional<std::string>& placementId, const Extras& extras) override;
    // Opens the loaded ad full screen; the show, click and close callbacks follow.
    // With no ad loaded: onInterstitialFailedToShow.
    void showInterstitialAd(const std::optional<std::string>& placementId) override;

private:
    std::shared_ptr<TopOnSandbox> m_sandbox;
};

}  // namespace Mivo::sandbox::adnetworks::topon
