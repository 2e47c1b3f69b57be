#pragma once

#include "platform/adnetworks/admob/AdRequest.h"
#include "sandbox/adnetworks/admob/AdmobAdObject.h"
#include "platform/adnetworks/admob/AdmobTypes.h"

namespace platform::adnetworks::admob {

// An AdMob interstitial ad object. Its events come on the AdMob worker thread.
// It has no event for a show that fails: such a show raises nothing.
class InterstitialAd final : public AdmobAdObject {
public:
    AdEvent<EventArgs>& onAdLoaded() { return m_onAdLoaded; }
    AdEvent<AdErrorEventArgs>& onAdFailedToLoad() { return m_onAdFailedToLoad; }
    AdEvent<EventArgs>& onAdOpening() { return m_onAdOpening; }
    AdEvent<EventArgs>& onAdClosed() { return m_onAdClosed; }
    AdEvent<EventArgs>& onAdLeavingApplication() { return m_onAdLeavingApplication; }

    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    // Opens the loaded ad full screen; does nothing when none is loaded.
    void show();
    // Releases the object (see AdmobAdObject); an ad on screen stays until it
    // ends, but its events are dropped.
    void destroy();

private:
    friend class AdmobSdk;
    InterstitialAd(std::weak_ptr<SandboxCore> core, std::optional<std::string> unitId, std::string label)
        : AdmobAdObject(std::move(core), std::move(unitId), std::move(label)) {}

    AdEvent<EventArgs> m_onAdLoaded;
    AdEvent<AdErrorEventArgs> m_onAdFailedToLoad;
    AdEvent<EventArgs> m_onAdOpening;
    AdEvent<EventArgs> m_onAdClosed;
    AdEvent<EventArgs> m_onAdLeavingApplication;
};

}  // namespace platform::adnetworks::admob
