#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/topon/InterstitialListener.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/MainThreadRelay.h"
#include "advertisement/topon/TopOnInterstitialRouter.h"

namespace Mivo::advertisement {

// A TopOn interstitial unit. As with the banner, the one interstitial listener
// is a router that hands each callback to its unit's controllers. A failed show or
// video is only logged: the controller stays loaded and nobody is told.
// Callbacks come on the client's thread and are carried to the main thread in order.
class AdvertTopOnInterstitialController final : public AdvertBaseController,
                                                public Mivo::adnetworks::topon::InterstitialListener {
public:
    static inline const std::string TAG = "TopOnIntersController adver";

    AdvertTopOnInterstitialController(const Json& cfgObj, std::optional<std::string> appName,
                                      std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertTopOnInterstitialController() override;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool close() override;

    // The interstitial client's callbacks, on its thread.
    void onInterstitialLoaded(const std::string& unitId) override;
    void onInterstitialLoadFailed(const std::string& unitId, const std::string& code,
                                  const std::string& message) override;
    void onInterstitialShown(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialFailedToShow(const std::string& unitId) override;
    void onInterstitialClosed(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialClicked(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialVideoStarted(const std::string& unitId,
                                    const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialVideoEnded(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialVideoFailed(const std::string& unitId, const std::string& code,
                                   const std::string& message) override;

private:
    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    std::shared_ptr<TopOnInterstitialRouter> m_router;  // shared with the other controllers of this kind
    MainThreadRelay m_relay;
};

}  // namespace Mivo::advertisement
