#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/topon/RewardedVideoListener.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/MainThreadRelay.h"
#include "advertisement/topon/TopOnRewardedVideoRouter.h"

namespace Mivo::advertisement {

// A TopOn rewarded-video unit. As with the banner, the one rewarded-video
// listener is a router that hands each callback to its unit's controllers. The reward arrives as its own
// callback; the closed callback's reward flag is not read.
// Callbacks come on the client's thread and are carried to the main thread in order.
class AdvertTopOnRewardedVideoController final : public AdvertBaseController,
                                                 public Mivo::adnetworks::topon::RewardedVideoListener {
public:
    static inline const std::string TAG = "TopOnRewaredController adver";

    AdvertTopOnRewardedVideoController(const Json& cfgObj, std::optional<std::string> appName,
                                       std::optional<std::string> appDesc, bool ifDebug);
    ~AdvertTopOnRewardedVideoController() override;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool close() override;

    // The rewarded-video client's callbacks, on its thread.
    void onRewardedVideoLoaded(const std::string& unitId) override;
    void onRewardedVideoLoadFailed(const std::string& unitId, const std::string& code,
                                   const std::string& message) override;
    void onRewardedVideoPlayStarted(const std::string& unitId,
                                    const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoPlayEnded(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoPlayFailed(const std::string& unitId, const std::string& code,
                                   const std::string& message) override;
    void onRewardedVideoClosed(const std::string& unitId, bool rewarded,
                               const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoClicked(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoReward(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;

private:
    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    std::shared_ptr<TopOnRewardedVideoRouter> m_router;  // shared with the other controllers of this kind
    MainThreadRelay m_relay;
};

}  // namespace Mivo::advertisement
