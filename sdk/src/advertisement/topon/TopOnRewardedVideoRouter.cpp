/*
 * Distributes the rewarded-video client's callbacks by unit id to the controllers that asked for
 * them. Reward and close are separate callbacks and are forwarded separately; the router neither
 * pairs them nor holds one back for the other, so any such logic belongs in the controllers. A
 * unit without a controller loses the callback for good, as nothing is queued for one added later.
 */
#include "advertisement/topon/TopOnRewardedVideoRouter.h"

#include "advertisement/topon/AdvertTopOnRewardedVideoController.h"

namespace Mivo::advertisement {

namespace topon = Mivo::adnetworks::topon;

std::shared_ptr<TopOnRewardedVideoRouter> TopOnRewardedVideoRouter::of(
    const std::shared_ptr<Mivo::adnetworks::AdNetworkClients>& networks) {
    // A second controller that asks while the first still holds the router gets the same object,
    // and the lambda does not run. Once the last holder has let go, the next request builds and
    // registers a new one.
    return sharedTopOnRouter<TopOnRewardedVideoRouter>(networks->topon().rewardedVideo(),
                                             [&] { return std::make_shared<TopOnRewardedVideoRouter>(networks); });
}

TopOnRewardedVideoRouter::TopOnRewardedVideoRouter(std::shared_ptr<Mivo::adnetworks::AdNetworkClients> networks)
    : m_networks(std::move(networks)), m_routes(AdvertTopOnRewardedVideoController::TAG) {
    // Must follow the initialisation of the routes, because the client may deliver on its own
    // thread from here on.
    m_networks->topon().rewardedVideo().setListener(this);
}

// Clears with its own pointer, which would dangle in the client once the router is gone.
TopOnRewardedVideoRouter::~TopOnRewardedVideoRouter() { m_networks->topon().rewardedVideo().clearListener(this); }

void TopOnRewardedVideoRouter::onRewardedVideoLoaded(const std::string& unitId) {
    m_routes.route(unitId, "onRewardedVideoLoaded", [&](auto& c) { c.onRewardedVideoLoaded(unitId); });
}

void TopOnRewardedVideoRouter::onRewardedVideoLoadFailed(const std::string& unitId, const std::string& code, const std::string& message) {
    m_routes.route(unitId, "onRewardedVideoLoadFailed", [&](auto& c) { c.onRewardedVideoLoadFailed(unitId, code, message); });
}

void TopOnRewardedVideoRouter::onRewardedVideoPlayStarted(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onRewardedVideoPlayStarted", [&](auto& c) { c.onRewardedVideoPlayStarted(unitId, info); });
}

void TopOnRewardedVideoRouter::onRewardedVideoPlayEnded(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onRewardedVideoPlayEnded", [&](auto& c) { c.onRewardedVideoPlayEnded(unitId, info); });
}

void TopOnRewardedVideoRouter::onRewardedVideoPlayFailed(const std::string& unitId, const std::string& code, const std::string& message) {
    m_routes.route(unitId, "onRewardedVideoPlayFailed", [&](auto& c) { c.onRewardedVideoPlayFailed(unitId, code, message); });
}

void TopOnRewardedVideoRouter::onRewardedVideoClosed(const std::string& unitId, bool rewarded, const topon::AdInfo& info) {
    // The `rewarded` flag is passed on as the client reported it, not checked against an earlier
    // reward callback.
    m_routes.route(unitId, "onRewardedVideoClosed", [&](auto& c) { c.onRewardedVideoClosed(unitId, rewarded, info); });
}

void TopOnRewardedVideoRouter::onRewardedVideoClicked(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onRewardedVideoClicked", [&](auto& c) { c.onRewardedVideoClicked(unitId, info); });
}

void TopOnRewardedVideoRouter::onRewardedVideoReward(const std::string& unitId, const topon::AdInfo& info) {
    // Each controller of the unit is told, so two controllers on one unit both hear of a single
    // reward.
    m_routes.route(unitId, "onRewardedVideoReward", [&](auto& c) { c.onRewardedVideoReward(unitId, info); });
}

}  // namespace Mivo::advertisement
