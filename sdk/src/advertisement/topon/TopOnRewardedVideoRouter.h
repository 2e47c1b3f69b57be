/*
 * Declares the listener that lets several rewarded-video controllers work with one client. Its
 * lifetime is shared among them: each holds the pointer from `of`, and when the last one drops it
 * the destructor unregisters from the client. Adding and removing only edit the route table and
 * leave the client's registration alone.
 */
#pragma once

#include <memory>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/topon/RewardedVideoListener.h>
#include "advertisement/topon/TopOnUnitRoutes.h"

namespace Mivo::advertisement {

// The rewarded-video client's one listener: hands each callback to the rewarded-video
// controllers of the unit it carries (see TopOnUnitRoutes).
class TopOnRewardedVideoRouter final : public Mivo::adnetworks::topon::RewardedVideoListener {
public:
    // The router of these clients' rewarded-video client, shared by its controllers. Main thread.
    static std::shared_ptr<TopOnRewardedVideoRouter> of(const std::shared_ptr<Mivo::adnetworks::AdNetworkClients>& networks);

    // Construction has a side effect, as it makes this object the client's listener at once.
    explicit TopOnRewardedVideoRouter(std::shared_ptr<Mivo::adnetworks::AdNetworkClients> networks);
    ~TopOnRewardedVideoRouter() override;

    // Add before requesting an ad: a callback that arrives for a unit id not yet in the table is
    // dropped, not replayed.
    void add(const std::string& unitId, Mivo::adnetworks::topon::RewardedVideoListener* controller) {
        m_routes.add(unitId, controller);
    }
    // Takes effect for all unit ids of the controller at once. It waits for a callback in
    // progress, after which the controller may be destroyed.
    void remove(const Mivo::adnetworks::topon::RewardedVideoListener* controller) { m_routes.remove(controller); }

    void onRewardedVideoLoaded(const std::string& unitId) override;
    void onRewardedVideoLoadFailed(const std::string& unitId, const std::string& code, const std::string& message) override;
    void onRewardedVideoPlayStarted(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoPlayEnded(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoPlayFailed(const std::string& unitId, const std::string& code, const std::string& message) override;
    void onRewardedVideoClosed(const std::string& unitId, bool rewarded, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoClicked(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onRewardedVideoReward(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;

private:
    // The client does not own the router, so this reference forms no ownership cycle through the
    // registration.
    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    TopOnUnitRoutes<Mivo::adnetworks::topon::RewardedVideoListener> m_routes;
};

}  // namespace Mivo::advertisement
