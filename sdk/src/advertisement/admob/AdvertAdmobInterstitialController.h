#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/MainThreadRelay.h"

namespace Mivo::advertisement {

// An AdMob interstitial unit, one interstitial ad object at a time: each `load`
// destroys the object before and makes a new one. In debug mode AdMob's public
// test interstitial is loaded.
//
// The object's events come on AdMob's thread and are carried to the main thread
// in order. Events of an object this controller destroyed are dropped, also those
// already on their way, so a stale answer can never mark a new request as loaded
// or failed. The one exception is the show on screen: when the show-count reload
// replaces the interstitial of the very show that is up, that object is retired
// rather than destroyed, so its click and its close still reach this controller
// (the player did close the ad); it is destroyed once it has closed, or at the next
// replacement. A shown object never loads again, so it can only speak of its show.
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
    void HandleOnAdLoaded(const Mivo::adnetworks::admob::EventArgs& args);
    void HandleOnAdFailedToLoad(const Mivo::adnetworks::admob::AdErrorEventArgs& args);
    void HandleOnAdOpened(const Mivo::adnetworks::admob::EventArgs& args);
    void HandleOnAdClosed(const Mivo::adnetworks::admob::EventArgs& args);
    void HandleOnAdLeavingApplication(const Mivo::adnetworks::admob::EventArgs& args);
    // Destroys the ad object and drops whatever it had already sent.
    void destroyInterstitialAd();
    void destroyRetiredAd();

    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    MainThreadRelay m_relay;
    std::shared_ptr<Mivo::adnetworks::admob::InterstitialAd> m_InterstitialAd;
    MainThreadRelay::Stream m_adEvents;
    // The object of the show on screen when a reload replaced it, still heard until it closes.
    std::shared_ptr<Mivo::adnetworks::admob::InterstitialAd> m_retiredAd;
    MainThreadRelay::Stream m_retiredEvents;
    bool m_onScreen = false;
};

}  // namespace Mivo::advertisement
