#pragma once

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/AdEvent.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>

namespace Mivo::adnetworks::admob {

// An AdMob rewarded ad object. Its events come on the AdMob worker thread; the
// reward is earned only by a video watched to the end, before it closes.
class MIVO_EXPORT RewardedAd {
public:
    virtual ~RewardedAd() = default;

    virtual AdEvent<EventArgs>& onAdLoaded() = 0;
    virtual AdEvent<AdErrorEventArgs>& onAdFailedToLoad() = 0;
    virtual AdEvent<EventArgs>& onAdOpening() = 0;
    virtual AdEvent<AdErrorEventArgs>& onAdFailedToShow() = 0;
    virtual AdEvent<Reward>& onUserEarnedReward() = 0;
    virtual AdEvent<EventArgs>& onAdClosed() = 0;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Plays the loaded video; with none loaded, onAdFailedToShow.
    virtual void show() = 0;
    // The ad code replaces a rewarded object without destroying it, and its late
    // events still arrive; an owner that goes away for good destroys it.
    virtual void destroy() = 0;
};

}  // namespace Mivo::adnetworks::admob
