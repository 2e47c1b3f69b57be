#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/video/VideoTypes.h>
#include "advertisement/AdvertBaseController.h"

namespace Mivo::advertisement {

// A banner placement of the video network (ad source "Unity"). It loads and
// shows explicitly, at the top centre, and hears its banner through the load
// and show options it hands over with each request. The network calls back on
// the main thread (from its per-frame update); the options' callbacks outlive
// nothing: once the controller has gone they do nothing.
class AdvertUnityBannerController final : public AdvertBaseController {
public:
    static inline const std::string TAG = "UnityBannerController adver";

    AdvertUnityBannerController(const Json& cfgObj, std::optional<std::string> appName,
                                std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertUnityBannerController() override = default;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool close() override;

private:
    void onLoaded();
    void onError(const std::string& message);
    void onShown();
    void onHidden();

    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    // What the network's callbacks check before they call in.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
    Mivo::adnetworks::video::BannerOptions m_options;
    Mivo::adnetworks::video::BannerLoadOptions m_loadOptions;
};

}  // namespace Mivo::advertisement
