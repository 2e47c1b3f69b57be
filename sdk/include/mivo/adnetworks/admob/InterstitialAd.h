#pragma once

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/AdEvent.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>

namespace Mivo::adnetworks::admob {

// An AdMob interstitial ad object. Its events come on the AdMob worker thread.
// It has no event for a show that fails: such a show raises nothing.
class MIVO_EXPORT InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    virtual AdEvent<EventArgs>& onAdLoaded() = 0;
    virtual AdEvent<AdErrorEventArgs>& onAdFailedToLoad() = 0;
    virtual AdEvent<EventArgs>& onAdOpening() = 0;
    virtual AdEvent<EventArgs>& onAdClosed() = 0;
    virtual AdEvent<EventArgs>& onAdLeavingApplication() = 0;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Opens the loaded ad full screen; does nothing when none is loaded.
    virtual void show() = 0;
    // Releases the object: an ad on screen stays until it ends, but its events are dropped.
    virtual void destroy() = 0;
};

}  // namespace Mivo::adnetworks::admob
