#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/video/VideoListener.h>
#include "advertisement/AdvertBaseController.h"

namespace Mivo::advertisement {

// A full-screen placement of the video network (ad source "Unity"): what the
// interstitial and the rewarded-video controllers share. The network loads its
// placements on its own, so `load` requests nothing; the controller hears the
// network's global event stream and keeps the events of its own placement id.
// The stream's error carries no placement id, so one error reaches every
// interstitial and rewarded controller of the network. The network delivers on
// the main thread.
class AdvertUnityFullScreenController : public AdvertBaseController,
                                        public Mivo::adnetworks::video::VideoListener {
public:
    ~AdvertUnityFullScreenController() override;

    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;
    bool Loaded() override;
    bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener) override;

    // The network's event stream, on the main thread.
    void onReady(const std::optional<std::string>& placementId) override;
    void onError(const std::string& message) override;
    void onStarted(const std::optional<std::string>& placementId) override;
    void onFinished(const std::optional<std::string>& placementId,
                    Mivo::adnetworks::video::ShowResult result) override;

protected:
    // `type` is the manager's ADTYPE_ of the placement; `tag` the controller's name and log tag.
    AdvertUnityFullScreenController(const Json& cfgObj, std::optional<std::string> appName,
                                    std::optional<std::string> appDesc, bool ifDebug, int type,
                                    const std::string& tag);
    // A video watched to the end: the ad finishes (a rewarded one earns its reward first).
    virtual void onWatchedToEnd(const std::string& info);

private:
    bool isMine(const std::optional<std::string>& placementId) const;

    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
};

}  // namespace Mivo::advertisement
