/*
 * Receives the banner client's callbacks and fans each one out to the controllers added under its
 * unit id. The constructor registers the router with the client and the destructor takes it off
 * again. In between, every callback takes the same path: unit id, callback name and a lambda go to
 * the route table, which runs the lambda on each matching controller before it returns.
 */
#include "advertisement/topon/TopOnBannerRouter.h"

#include "advertisement/topon/AdvertTopOnBannerController.h"

namespace Mivo::advertisement {

namespace topon = Mivo::adnetworks::topon;

std::shared_ptr<TopOnBannerRouter> TopOnBannerRouter::of(
    const std::shared_ptr<Mivo::adnetworks::AdNetworkClients>& networks) {
    // Only a weak reference stays behind in the shared table, so the router lives just as long as
    // some caller keeps the returned pointer.
    return sharedTopOnRouter<TopOnBannerRouter>(networks->topon().banner(),
                                             [&] { return std::make_shared<TopOnBannerRouter>(networks); });
}

TopOnBannerRouter::TopOnBannerRouter(std::shared_ptr<Mivo::adnetworks::AdNetworkClients> networks)
    : m_networks(std::move(networks)), m_routes(AdvertTopOnBannerController::TAG) {
    // The parameter is empty after the move, so the client is reached through the member.
    // Registering comes last, when the route table is ready to take a callback.
    m_networks->topon().banner().setListener(this);
}

TopOnBannerRouter::~TopOnBannerRouter() { m_networks->topon().banner().clearListener(this); }

void TopOnBannerRouter::onBannerLoaded(const std::string& unitId) {
    // Two controllers added under "a" both get a callback for "a", in the order they were added.
    m_routes.route(unitId, "onBannerLoaded", [&](auto& c) { c.onBannerLoaded(unitId); });
}

void TopOnBannerRouter::onBannerLoadFailed(const std::string& unitId, const std::string& code, const std::string& message) {
    m_routes.route(unitId, "onBannerLoadFailed", [&](auto& c) { c.onBannerLoadFailed(unitId, code, message); });
}

void TopOnBannerRouter::onBannerImpression(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onBannerImpression", [&](auto& c) { c.onBannerImpression(unitId, info); });
}

void TopOnBannerRouter::onBannerClicked(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onBannerClicked", [&](auto& c) { c.onBannerClicked(unitId, info); });
}

void TopOnBannerRouter::onBannerAutoRefreshed(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onBannerAutoRefreshed", [&](auto& c) { c.onBannerAutoRefreshed(unitId, info); });
}

void TopOnBannerRouter::onBannerAutoRefreshFailed(const std::string& unitId, const std::string& code, const std::string& message) {
    m_routes.route(unitId, "onBannerAutoRefreshFailed", [&](auto& c) { c.onBannerAutoRefreshFailed(unitId, code, message); });
}

void TopOnBannerRouter::onBannerClosed(const std::string& unitId) {
    m_routes.route(unitId, "onBannerClosed", [&](auto& c) { c.onBannerClosed(unitId); });
}

void TopOnBannerRouter::onBannerCloseButtonTapped(const std::string& unitId, const topon::AdInfo& info) {
    m_routes.route(unitId, "onBannerCloseButtonTapped", [&](auto& c) { c.onBannerCloseButtonTapped(unitId, info); });
}

}  // namespace Mivo::advertisement
