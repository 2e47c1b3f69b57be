#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/MainThreadRelay.h"

namespace Mivo::advertisement {

// An AdMob banner unit. The banner view puts itself on screen at the bottom as
// soon as its ad has loaded, so `show` asks nothing of the network, and since a
// banner never expires, `loadAndShow` goes straight to `show`: a banner comes
// up only after a `load`. In debug mode AdMob's public test banner is loaded.
//
// Each `load` makes a new view and destroys the one before; the view's events
// come on AdMob's thread and are carried to the main thread in order. Events of
// a view this controller destroyed are dropped, also those already on their way.
class AdvertAdmobBannerController final : public AdvertBaseController {
public:
    static inline const std::string TAG = "AdmobBannerController";
    static inline const std::string TEST_ADID = "ca-app-pub-3940256099942544/6300978111";

    AdvertAdmobBannerController(const Json& cfgObj, std::optional<std::string> appName,
                                std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertAdmobBannerController() override;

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
    // Destroys the view and drops whatever it had already sent.
    void destroyBannerAd();

    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    MainThreadRelay m_relay;
    std::shared_ptr<Mivo::adnetworks::admob::BannerView> m_BannerAd;
    MainThreadRelay::Stream m_bannerEvents;
};

}  // namespace Mivo::advertisement
