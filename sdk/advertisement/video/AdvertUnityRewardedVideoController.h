#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/video/VideoListener.h"
#include "sdk/advertisement/AdvertBaseController.h"

namespace Mivo::advertisement {

// A rewarded-video placement of the video network (ad source "Unity"). The network
// loads its placements on its own, so `load` requests nothing; the controller
// hears the network's global event stream and keeps the events of its own
// placement id. The stream's error carries no placement id, so one error
// reaches every interstitial and rewarded controller of the network.
// The network delivers on the main thread.
class AdvertUnityRewardedVideoController final : public AdvertBaseController,
                                           public platform::adnetworks::video::VideoListener {
public:
    static inline const std::string TAG = "UnityRewardController adver";

    AdvertUnityRewardedVideoController(const Json& cfgObj, std::optional<std::string> appName,
                                 std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertUnityRewardedVideoController() override;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;

    // The network's event stream, on the main thread.
    void onReady(const std::optional<std::string>& placementId) override;
    void onError(const std::string& message) override;
    void onStarted(const std::optional<std::string>& placementId) override;
    void onFinished(const std::optional<std::string>& placementId,
                    platform::adnetworks::video::ShowResult result) override;

private:
    bool isMine(const std::optional<std::string>& placementId) const;

    std::shared_ptr<platform::adnetworks::AdNetworks> m_networks;
};

}  // namespace Mivo::advertisement
