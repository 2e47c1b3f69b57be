#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/topon/BannerListener.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/MainThreadRelay.h"
#include "advertisement/topon/TopOnBannerRouter.h"

namespace Mivo::advertisement {

// A TopOn banner unit. TopOn keeps one banner listener, shared through a
// router that hands each callback to the controllers of the unit it carries.
// A loaded banner goes on screen at once, also after a plain
// `load`; after `loadAndShow` the client is asked twice to show it.
//
// The callbacks come on the client's thread and are carried to the main thread
// in the order they came; nothing else runs off the main thread.
class AdvertTopOnBannerController final : public AdvertBaseController,
                                          public Mivo::adnetworks::topon::BannerListener {
public:
    static inline const std::string TAG = "TopOnBannerController adver";
    static inline const std::string CFG_TAG_BANNERPOSITION = "bannerPosition";
    static inline const std::string CFG_TAG_BP_TOPCENTER = "TopCenter";
    static inline const std::string CFG_TAG_BP_BOTTOMCENTER = "BottomCenter";

    AdvertTopOnBannerController(const Json& cfgObj, std::optional<std::string> appName,
                                std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertTopOnBannerController() override;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool close() override;

    // The banner client's callbacks, on its thread.
    void onBannerLoaded(const std::string& unitId) override;
    void onBannerLoadFailed(const std::string& unitId, const std::string& code, const std::string& message) override;
    void onBannerImpression(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onBannerClicked(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onBannerAutoRefreshed(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onBannerAutoRefreshFailed(const std::string& unitId, const std::string& code,
                                   const std::string& message) override;
    void onBannerClosed(const std::string& unitId) override;
    void onBannerCloseButtonTapped(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;

private:
    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    std::shared_ptr<TopOnBannerRouter> m_router;  // shared with the other controllers of this kind
    MainThreadRelay m_relay;
};

}  // namespace Mivo::advertisement
