/*
 * Splits what a rewarded-video client reports into the outcome of a load and the course of a play,
 * with the reward as a callback of its own beside the close.
 */
#pragma once

#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>

namespace Mivo::adnetworks::topon {

// Hears the rewarded-video client, on its worker thread (see BannerListener).
class MIVO_EXPORT RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void onRewardedVideoLoaded(const std::string& unitId) = 0;
    virtual void onRewardedVideoLoadFailed(const std::string& unitId, const std::string& code,
                                           const std::string& message) = 0;
    virtual void onRewardedVideoPlayStarted(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onRewardedVideoPlayEnded(const std::string& unitId, const AdInfo& info) = 0;
    // Also the answer to a show with no video loaded, so it can come without
    // onRewardedVideoPlayStarted before it.
    virtual void onRewardedVideoPlayFailed(const std::string& unitId, const std::string& code,
                                           const std::string& message) = 0;
    // The flag tells of the same reward as onRewardedVideoReward; code that acts on both must
    // grant it only once.
    virtual void onRewardedVideoClosed(const std::string& unitId, bool rewarded, const AdInfo& info) = 0;
    virtual void onRewardedVideoClicked(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onRewardedVideoReward(const std::string& unitId, const AdInfo& info) = 0;
};

}  // namespace Mivo::adnetworks::topon
