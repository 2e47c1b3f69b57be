#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/MainThreadRelay.h"

namespace Mivo::advertisement {

// An AdMob rewarded-video unit. Each `load` makes a new rewarded ad object and,
// unlike the interstitial, does not destroy the one before: it keeps its handlers,
// so its late events (a reward, a close) still reach this controller. In debug
// mode AdMob's public test unit is loaded (the same id as the interstitial's).
// Events come on AdMob's thread and are carried to the main thread in order.
class AdvertAdmobRewardedVideoController final : public AdvertBaseController {
public:
    static inline const std::string TAG = "AdmobRewaredController";
    static inline const std::string TEST_ADID = "ca-app-pub-3940256099942544/1033173712";

    AdvertAdmobRewardedVideoController(const Json& cfgObj, std::optional<std::string> appName,
                                       std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertAdmobRewardedVideoController() override;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool close() override;

private:
    void HandleRewardedAdLoaded(const Mivo::adnetworks::admob::EventArgs& args);
    void HandleRewardedAdFailedToLoad(const Mivo::adnetworks::admob::AdErrorEventArgs& args);
    void HandleRewardedAdOpening(const Mivo::adnetworks::admob::EventArgs& args);
    void HandleRewardedAdFailedToShow(const Mivo::adnetworks::admob::AdErrorEventArgs& args);
    void HandleUserEarnedReward(const Mivo::adnetworks::admob::Reward& args);
    void HandleRewardedAdClosed(const Mivo::adnetworks::admob::EventArgs& args);

    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    MainThreadRelay m_relay;
    std::shared_ptr<Mivo::adnetworks::admob::RewardedAd> m_RewardedAd;
};

}  // namespace Mivo::advertisement
