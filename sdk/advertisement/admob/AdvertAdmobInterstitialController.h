#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/adnetworks/AdNetworks.h"
#include "sdk/advertisement/AdvertBaseController.h"
#include "sdk/advertisement/MainThreadRelay.h"

namespace Mivo::advertisement {

// An AdMob interstitial unit, one interstitial ad object at a time: each `load`
// destroys the object before and makes a new one. In debug mode AdMob's public
// test interstitial is loaded.
//
// The object's events come on AdMob's thread and are carried to the main thread
// in order. Events of an object this controller destroyed are dropped, also those
// already on their way: so when the show-count reload destroys the interstitial
// of the very show on screen, what that show still sends (its click, its close)
// never reaches this controller, and a stale answer can never mark the new
// request as loaded or failed.
class AdvertAdmobInterstitialController final : public AdvertBaseController {
public:
    static inline const std::string TAG = "AdmobIntersController";
    static inline const std::string TEST_ADID = "ca-app-pub-3940256099942544/1033173712";

    AdvertAdmobInterstitialController(const Json& cfgObj, std::optional<std::string> appName,
                                      std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertAdmobInterstitialController() override;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool close() override;

private:
    void HandleOnAdLoaded(const platform::adnetworks::admob::EventArgs& args);
    void HandleOnAdFailedToLoad(const platform::adnetworks::admob::AdErrorEventArgs& args);
    void HandleOnAdOpened(const platform::adnetworks::admob::EventArgs& args);
    void HandleOnAdClosed(const platform::adnetworks::admob::EventArgs& args);
    void HandleOnAdLeavingApplication(const platform::adnetworks::admob::EventArgs& args);
    // Destroys the ad object and drops whatever it had already sent.
    void destroyInterstitialAd();

    std::shared_ptr<platform::adnetworks::AdNetworks> m_networks;
    MainThreadRelay m_relay;
    std::shared_ptr<platform::adnetworks::admob::InterstitialAd> m_InterstitialAd;
    MainThreadRelay::Stream m_adEvents;
};

}  // namespace Mivo::advertisement
