#pragma once

#include <optional>
#include <string>

#include "advertisement/video/AdvertUnityFullScreenController.h"

namespace Mivo::advertisement {

// A rewarded-video placement of the video network (ad source "Unity"): only a video
// watched to the end earns the reward, reported before the close.
class AdvertUnityRewardedVideoController final : public AdvertUnityFullScreenController {
public:
    static inline const std::string TAG = "UnityRewardController adver";

    AdvertUnityRewardedVideoController(const Json& cfgObj, std::optional<std::string> appName,
                                       std::optional<std::string> appDesc, bool ifDebug);

protected:
    void onWatchedToEnd(const std::string& info) override;
};

}  // namespace Mivo::advertisement
