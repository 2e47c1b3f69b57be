#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/TopOnSdk.h>
#include <mivo/sandbox/adnetworks/SandboxNetwork.h>
#include <mivo/sandbox/adnetworks/topon/SandboxBannerClient.h>
#include <mivo/sandbox/adnetworks/topon/SandboxInterstitialClient.h>
#include <mivo/sandbox/adnetworks/topon/SandboxRewardedVideoClient.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

class TopOnSandbox;

// The TopOn client SDK's sandbox: the start-up calls and the one shared
// client per ad kind. Every callback comes from the SDK's own worker thread.
class MIVO_EXPORT SandboxTopOnSdk final : public TopOnSdk, public SandboxNetwork {
public:
    explicit SandboxTopOnSdk(std::shared_ptr<SandboxClock> clock = nullptr, std::shared_ptr<AdPresenter> presenter = nullptr);
    ~SandboxTopOnSdk() override;

    void setChannel(const std::optional<std::string>& channel) override;
    void setLogDebug(bool on) override;
    // Loads fail until the SDK has started with both an app id and an app key.
    void initSDK(const std::optional<std::string>& appId, const std::optional<std::string>& appKey) override;

    SandboxBannerClient& banner() override { return m_banner; }
    SandboxInterstitialClient& interstitial() override { return m_interstitial; }
    SandboxRewardedVideoClient& rewardedVideo() override { return m_rewardedVideo; }

    // What the start-up calls left, for tests and the QA console.
    bool started() const;
    std::optional<std::string> channel() const;
    bool logDebug() const;

private:
    std::shared_ptr<TopOnSandbox> m_sandbox;
    SandboxBannerClient m_banner;
    SandboxInterstitialClient m_interstitial;
    SandboxRewardedVideoClient m_rewardedVideo;
};

}  // namespace Mivo::sandbox::adnetworks::topon
