#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/BannerClient.h>
#include <mivo/adnetworks/topon/InterstitialClient.h>
#include <mivo/adnetworks/topon/RewardedVideoClient.h>

namespace Mivo::adnetworks::topon {

// The TopOn client SDK as the ad code calls it: the start-up calls and the one
// shared client per ad kind. Every callback comes from the SDK's own worker thread.
class MIVO_EXPORT TopOnSdk {
public:
    static constexpr const char* kSourceName = "TopOn";

    virtual ~TopOnSdk() = default;

    virtual void setChannel(const std::optional<std::string>& channel) = 0;
    virtual void setLogDebug(bool on) = 0;
    // Loads fail until the SDK has started with both an app id and an app key.
    virtual void initSDK(const std::optional<std::string>& appId, const std::optional<std::string>& appKey) = 0;

    virtual BannerClient& banner() = 0;
    virtual InterstitialClient& interstitial() = 0;
    virtual RewardedVideoClient& rewardedVideo() = 0;
};

}  // namespace Mivo::adnetworks::topon
