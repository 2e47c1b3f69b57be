#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/adnetworks/topon/RewardedVideoClient.h"
#include "platform/adnetworks/topon/RewardedVideoListener.h"
#include "platform/adnetworks/topon/TopOnTypes.h"

namespace platform::adnetworks::topon {

class TopOnSandbox;

// TopOn's one rewarded-video client (see SandboxBannerClient for the listener rule).
class SandboxRewardedVideoClient final : public RewardedVideoClient {
public:
    explicit SandboxRewardedVideoClient(std::shared_ptr<TopOnSandbox> sandbox) : m_sandbox(std::move(sandbox)) {}

    void setListener(RewardedVideoListener* listener) override;
    void clearListener(const RewardedVideoListener* listener) override;
    // Later onRewardedVideoLoaded or onRewardedVideoLoadFailed.
    void loadVideoAd(const std::optional<std::string>& placementId, const Extras& extras) override;
    // Plays the loaded video; start, reward, click and close callbacks follow.
    // With no video loaded: onRewardedVideoPlayFailed.
    void showVideoAd(const std::optional<std::string>& placementId) override;

private:
    std::shared_ptr<TopOnSandbox> m_sandbox;
};

}  // namespace platform::adnetworks::topon
