/*
 * Passes the interstitial client's callbacks on to the controllers that serve the unit named in
 * each one. The router keeps no record of an ad's progress: load, show, video and close events go
 * through independently, in the order the client delivers them. Controllers run inside the
 * client's call, with the route table locked, so a slow controller holds up both the client and
 * any add or remove.
 */
#include "advertisement/topon/TopOnInterstitialRouter.h"

#include "advertisement/topon/AdvertTopOnInterstitialController.h"

namespace Mivo::advertisement {

namespace topon = Mivo::adnetworks::topon;

std::shared_ptr<TopOnInterstitialRouter> TopOnInterstitialRouter::of(
    const std::shared_ptr<Mivo::adnetworks::AdNetworkClients>& networks) {
    // The key is the client object's address, so two different sets of clients get two routers.
    // The lambda may capture by reference because it runs, if at all, before this call returns.
    return sharedTopOnRouter<TopOnInterstitialRouter>(networks->topon().interstitial(),
                                                      [&] { return std::make_shared<TopOnInterstitialRouter>(networks); });
}

TopOnInterstitialRouter::TopOnInterstitialRouter(std::shared_ptr<Mivo::adnetworks::AdNetworkClients> networks)
    : m_networks(std::move(networks)), m_routes(AdvertTopOnInterstitialController::TAG) {
    // Hands the client a plain pointer, not shared ownership, so the registration does not keep
    // the router alive.
    m_networks->topon().interstitial().setListener(this);
}

// Runs before the members are destroyed, so the route table still exists while the client lets go
// of the listener.
TopOnInterstitialRouter::~TopOnInterstitialRouter() { m_networks->topon().interstitial().clearListener(this); }

void TopOnInterstitialRouter::onInterstitialLoaded(const std::string& unitId) {
    // The name is passed only for the log: with no controller for unit "a", the line reads
    // "onInterstitialLoaded for unit a that no controller serves, dropped".
    m_routes.route(unitId, "onInterstitialLoaded", [&](auto& c) { c.onInterstitialLoaded(unitId); });
}

void TopOnInterstitialRouter::onInterstitialLoadFailed(const std::string& unitId, const std::string& code,
                                                       const std::string& message) {
    m_routes.route(unitId, "onInterstitialLoadFailed",
                   [&](auto& c) { c.onInterstitialLoadFailed(unitId, code, message); });
}

void TopOnInterstitialRouter::onInterstitialShown(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onInterstitialShown", [&](auto& c) { c.onInterstitialShown(unitId, info); });
}

void TopOnInterstitialRouter::onInterstitialFailedToShow(const std::string& unitId) {
    // This callback brings no code, message or ad info, so the unit id is all a controller learns
    // of the failure.
    m_routes.route(unitId, "onInterstitialFailedToShow", [&](auto& c) { c.onInterstitialFailedToShow(unitId); });
}

void TopOnInterstitialRouter::onInterstitialClosed(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onInterstitialClosed", [&](auto& c) { c.onInterstitialClosed(unitId, info); });
}

void TopOnInterstitialRouter::onInterstitialClicked(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onInterstitialClicked", [&](auto& c) { c.onInterstitialClicked(unitId, info); });
}

void TopOnInterstitialRouter::onInterstitialVideoStarted(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onInterstitialVideoStarted", [&](auto& c) { c.onInterstitialVideoStarted(unitId, info); });
}

void TopOnInterstitialRouter::onInterstitialVideoEnded(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onInterstitialVideoEnded", [&](auto& c) { c.onInterstitialVideoEnded(unitId, info); });
}

void TopOnInterstitialRouter::onInterstitialVideoFailed(const std::string& unitId, const std::string& code,
                                                        const std::string& message) {
    // Capturing the strings by reference is enough, since `route` does not keep the lambda; code
    // and message reach the controllers unchanged.
    m_routes.route(unitId, "onInterstitialVideoFailed",
                   [&](auto& c) { c.onInterstitialVideoFailed(unitId, code, message); });
}

}  // namespace Mivo::advertisement
