#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sandbox/adnetworks/SandboxNetwork.h"
#include "sandbox/adnetworks/topon/BannerClient.h"
#include "sandbox/adnetworks/topon/InterstitialClient.h"
#include "sandbox/adnetworks/topon/RewardedVideoClient.h"

namespace platform::adnetworks::topon {

class TopOnSandbox;

// The TopOn client SDK, as a sandbox: the start-up calls and the one shared
// client per ad kind. Every callback comes from the SDK's own worker thread.
class TopOnSdk final : public SandboxNetwork {
public:
    static constexpr const char* kSourceName = "TopOn";

    explicit TopOnSdk(std::shared_ptr<SandboxClock> clock = nullptr, std::shared_ptr<AdPresenter> presenter = nullptr);
    ~TopOnSdk() override;

    void setChannel(const std::optional<std::string>& channel);
    void setLogDebug(bool on);
    // Loads fail until the SDK has started with both an app id and an app key.
    void initSDK(const std::optional<std::string>& appId, const std::optional<std::string>& appKey);

    BannerClient& banner() { return m_banner; }
    InterstitialClient& interstitial() { return m_interstitial; }
    RewardedVideoClient& rewardedVideo() { return m_rewardedVideo; }

    // What the start-up calls left, for tests and the QA console.
    bool started() const;
    std::optional<std::string> channel() const;
    bool logDebug() const;

private:
    std::shared_ptr<TopOnSandbox> m_sandbox;
    BannerClient m_banner;
    InterstitialClient m_interstitial;
    RewardedVideoClient m_rewardedVideo;
};

}  // namespace platform::adnetworks::topon
