#pragma once

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/AdEvent.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>

namespace Mivo::adnetworks::admob {

// An AdMob banner view: it puts itself on screen, at its position, as soon as
// its ad has loaded. Its events come on the AdMob worker thread.
//
// As on AdMob, `opening` is the ad opening its overlay when the player taps the
// banner; `leaving application` and `closed` (the player is back) follow.
class MIVO_EXPORT BannerView {
public:
    virtual ~BannerView() = default;

    virtual AdEvent<EventArgs>& onAdLoaded() = 0;
    virtual AdEvent<AdErrorEventArgs>& onAdFailedToLoad() = 0;
    virtual AdEvent<EventArgs>& onAdOpening() = 0;
    virtual AdEvent<EventArgs>& onAdClosed() = 0;
    virtual AdEvent<EventArgs>& onAdLeavingApplication() = 0;

    // Later onAdLoaded or onAdFailedToLoad; a filled banner comes on screen.
    virtual void loadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen and releases it: once this returns, none of
    // its handlers runs again.
    virtual void destroy() = 0;
};

}  // namespace Mivo::adnetworks::admob
