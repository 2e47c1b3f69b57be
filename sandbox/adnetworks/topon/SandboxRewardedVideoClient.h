#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/RewardedVideoClient.h>
#include <mivo/adnetworks/topon/RewardedVideoListener.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

class TopOnSandbox;

// TopOn's one rewarded-video client (see SandboxBannerClient for the listener rule).
class MIVO_EXPORT SandboxRewardedVideoClient final : public RewardedVideoClient {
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

}  // namespace Mivo::sandbox::adnetworks::topon
