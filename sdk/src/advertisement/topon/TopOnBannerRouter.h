/*
 * Declares the link between one banner client and many controllers. A controller obtains the
 * router through `of`, keeps the pointer, adds itself under its unit id and must remove itself
 * before it is destroyed, because the table holds plain pointers and owns nothing.
 */
#pragma once

#include <memory>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/topon/BannerListener.h>
#include "advertisement/topon/TopOnUnitRoutes.h"

namespace Mivo::advertisement {

// The banner client's one listener: hands each callback to the banner
// controllers of the unit it carries (see TopOnUnitRoutes).
class TopOnBannerRouter final : public Mivo::adnetworks::topon::BannerListener {
public:
    // The router of these clients' banner client, shared by its controllers. Main thread.
    static std::shared_ptr<TopOnBannerRouter> of(const std::shared_ptr<Mivo::adnetworks::AdNetworkClients>& networks);

    // Public so that `std::make_shared` can reach it; controllers go through `of`, since
    // constructing a router directly would register a second listener with the same client.
    explicit TopOnBannerRouter(std::shared_ptr<Mivo::adnetworks::AdNetworkClients> networks);
    ~TopOnBannerRouter() override;

    // Nothing filters duplicates: a controller added twice under one unit id is called twice for
    // each callback.
    void add(const std::string& unitId, Mivo::adnetworks::topon::BannerListener* controller) {
        m_routes.add(unitId, controller);
    }
    // Needs no unit id, as it erases every entry of the controller; a pointer that was not added
    // changes nothing.
    void remove(const Mivo::adnetworks::topon::BannerListener* controller) { m_routes.remove(controller); }

    void onBannerLoaded(const std::string& unitId) override;
    void onBannerLoadFailed(const std::string& unitId, const std::string& code, const std::string& message) override;
    void onBannerImpression(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onBannerClicked(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onBannerAutoRefreshed(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onBannerAutoRefreshFailed(const std::string& unitId, const std::string& code, const std::string& message) override;
    void onBannerClosed(const std::string& unitId) override;
    void onBannerCloseButtonTapped(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;

private:
    // Shared ownership keeps the clients alive until the destructor has cleared the listener.
    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    TopOnUnitRoutes<Mivo::adnetworks::topon::BannerListener> m_routes;
};

}  // namespace Mivo::advertisement
