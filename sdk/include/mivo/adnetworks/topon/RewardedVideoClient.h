#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/RewardedVideoListener.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>

namespace Mivo::adnetworks::topon {

// TopOn's one rewarded-video client (see BannerClient for the listener rule).
class MIVO_EXPORT RewardedVideoClient {
public:
    virtual ~RewardedVideoClient() = default;

    virtual void setListener(RewardedVideoListener* listener) = 0;
    virtual void clearListener(const RewardedVideoListener* listener) = 0;
    // Later onRewardedVideoLoaded or onRewardedVideoLoadFailed.
    virtual void loadVideoAd(const std::optional<std::string>& placementId, const Extras& extras) = 0;
    // Plays the loaded video; start, reward, click and close callbacks follow.
    // With no video loaded: onRewardedVideoPlayFailed.
    virtual void showVideoAd(const std::optional<std::string>& placementId) = 0;
};

}  // namespace Mivo::adnetworks::topon
