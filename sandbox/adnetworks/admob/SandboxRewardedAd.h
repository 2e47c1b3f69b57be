#pragma once

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/RewardedAd.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/sandbox/adnetworks/admob/AdmobAdObject.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

// An AdMob rewarded ad object. Its events come on the AdMob worker thread; the
// reward is earned only by a video watched to the end, before it closes.
class MIVO_EXPORT SandboxRewardedAd final : public RewardedAd, public AdmobAdObject {
public:
    AdEvent<EventArgs>& onAdLoaded() override { return m_onAdLoaded; }
    AdEvent<AdErrorEventArgs>& onAdFailedToLoad() override { return m_onAdFailedToLoad; }
    AdEvent<EventArgs>& onAdOpening() override { return m_onAdOpening; }
    AdEvent<AdErrorEventArgs>& onAdFailedToShow() override { return m_onAdFailedToShow; }
    AdEvent<Reward>& onUserEarnedReward() override { return m_onUserEarnedReward; }
    AdEvent<EventArgs>& onAdClosed() override { return m_onAdClosed; }

    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override;
    // Plays the loaded video; with none loaded, onAdFailedToShow.
    void show() override;
    // The ad code replaces a rewarded object without destroying it, and its late
    // events still arrive; an owner that goes away for good destroys it.
    void destroy() override;

private:
    friend class SandboxAdmobSdk;
    SandboxRewardedAd(std::weak_ptr<SandboxCore> core, std::optional<std::string> unitId, std::string label)
        : AdmobAdObject(std::move(core), std::move(unitId), std::move(label)) {}

    AdEvent<EventArgs> m_onAdLoaded;
    AdEvent<AdErrorEventArgs> m_onAdFailedToLoad;
    AdEvent<EventArgs> m_onAdOpening;
    AdEvent<AdErrorEventArgs> m_onAdFailedToShow;
    AdEvent<Reward> m_onUserEarnedReward;
    AdEvent<EventArgs> m_onAdClosed;
};

}  // namespace Mivo::sandbox::adnetworks::admob
