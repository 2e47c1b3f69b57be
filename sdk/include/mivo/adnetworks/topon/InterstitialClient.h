#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/InterstitialListener.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>

namespace Mivo::adnetworks::topon {

// TopOn's one interstitial client (see BannerClient for the listener rule).
class MIVO_EXPORT InterstitialClient {
public:
    virtual ~InterstitialClient() = default;

    virtual void setListener(InterstitialListener* listener) = 0;
    virtual void clearListener(const InterstitialListener* listener) = 0;
    // Later onInterstitialLoaded or onInterstitialLoadFailed.
    virtual void loadInterstitialAd(const std::optional<std::string>& placementId, const Extras& extras) = 0;
    // Opens the loaded ad full screen; the show, click and close callbacks follow.
    // With no ad loaded: onInterstitialFailedToShow.
    virtual void showInterstitialAd(const std::optional<std::string>& placementId) = 0;
};

}  // namespace Mivo::adnetworks::topon
