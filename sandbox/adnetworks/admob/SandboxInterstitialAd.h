#pragma once

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/InterstitialAd.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/sandbox/adnetworks/admob/AdmobAdObject.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

// An AdMob interstitial ad object. Its events come on the AdMob worker thread.
// It has no event for a show that fails: such a show raises nothing.
class MIVO_EXPORT SandboxInterstitialAd final : public InterstitialAd, public AdmobAdObject {
public:
    AdEvent<EventArgs>& onAdLoaded() override { return m_onAdLoaded; }
    AdEvent<AdErrorEventArgs>& onAdFailedToLoad() override { return m_onAdFailedToLoad; }
    AdEvent<EventArgs>& onAdOpening() override { return m_onAdOpening; }
    AdEvent<EventArgs>& onAdClosed() override { return m_onAdClosed; }
    AdEvent<EventArgs>& onAdLeavingApplication() override { return m_onAdLeavingApplication; }

    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override;
    // Opens the loaded ad full screen; does nothing when none is loaded.
    void show() override;
    // Releases the object (see AdmobAdObject); an ad on screen stays until it
    // ends, but its events are dropped.
    void destroy() override;

private:
    friend class SandboxAdmobSdk;
    SandboxInterstitialAd(std::weak_ptr<SandboxCore> core, std::optional<std::string> unitId, std::string label)
        : AdmobAdObject(std::move(core), std::move(unitId), std::move(label)) {}

    AdEvent<EventArgs> m_onAdLoaded;
    AdEvent<AdErrorEventArgs> m_onAdFailedToLoad;
    AdEvent<EventArgs> m_onAdOpening;
    AdEvent<EventArgs> m_onAdClosed;
    AdEvent<EventArgs> m_onAdLeavingApplication;
};

}  // namespace Mivo::sandbox::adnetworks::admob
