/*
 * Splits what an interstitial client reports into the outcome of a load and the course of a show,
 * keyed by unit id; each callback is pure virtual, so an implementation must define even those it
 * ignores.
 */
#pragma once

#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>

namespace Mivo::adnetworks::topon {

// Hears the interstitial client, on its worker thread (see BannerListener).
class MIVO_EXPORT InterstitialListener {
public:
    virtual ~InterstitialListener() = default;
    virtual void onInterstitialLoaded(const std::string& unitId) = 0;
    virtual void onInterstitialLoadFailed(const std::string& unitId, const std::string& code,
                                          const std::string& message) = 0;
    virtual void onInterstitialShown(const std::string& unitId, const AdInfo& info) = 0;
    // Also the answer to a show with no ad loaded, so it can come without onInterstitialShown
    // before it. Unlike a load or video failure it brings no code or message.
    virtual void onInterstitialFailedToShow(const std::string& unitId) = 0;
    virtual void onInterstitialClosed(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onInterstitialClicked(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onInterstitialVideoStarted(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onInterstitialVideoEnded(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onInterstitialVideoFailed(const std::string& unitId, const std::string& code,
                                           const std::string& message) = 0;
};

}  // namespace Mivo::adnetworks::topon
