/*
 * Declares the single listener behind which the interstitial controllers share one client.
 * Registration runs on the main thread and callbacks come in on the client's thread; the mutex
 * inside the route table is the only thing that orders the two. The table stores listener
 * interfaces, so the router knows nothing of a controller beyond the callbacks it implements.
 */
#pragma once

#include <memory>
#include <string>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/adnetworks/topon/InterstitialListener.h>
#include "advertisement/topon/TopOnUnitRoutes.h"

namespace Mivo::advertisement {

// The interstitial client's one listener: hands each callback to the
// interstitial controllers of the unit it carries (see TopOnUnitRoutes).
class TopOnInterstitialRouter final : public Mivo::adnetworks::topon::InterstitialListener {
public:
    // The router of these clients' interstitial client, shared by its controllers. Main thread.
    static std::shared_ptr<TopOnInterstitialRouter> of(const std::shared_ptr<Mivo::adnetworks::AdNetworkClients>& networks);

    explicit TopOnInterstitialRouter(std::shared_ptr<Mivo::adnetworks::AdNetworkClients> networks);
    ~TopOnInterstitialRouter() override;

    // The pointer is stored as it is, without ownership, and must stay valid until `remove`
    // returns. One controller may be added under several unit ids.
    void add(const std::string& unitId, Mivo::adnetworks::topon::InterstitialListener* controller) {
        m_routes.add(unitId, controller);
    }
    // Must not be called from inside a callback: `route` holds the table's mutex there, and that
    // mutex is not recursive.
    void remove(const Mivo::adnetworks::topon::InterstitialListener* controller) { m_routes.remove(controller); }

    void onInterstitialLoaded(const std::string& unitId) override;
    void onInterstitialLoadFailed(const std::string& unitId, const std::string& code,
                                  const std::string& message) override;
    void onInterstitialShown(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialFailedToShow(const std::string& unitId) override;
    void onInterstitialClosed(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialClicked(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialVideoStarted(const std::string& unitId,
                                    const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialVideoEnded(const std::string& unitId, const Mivo::adnetworks::topon::AdInfo& info) override;
    void onInterstitialVideoFailed(const std::string& unitId, const std::string& code,
                                   const std::string& message) override;

private:
    // Declared before the routes, so it is initialised first and destroyed last; the destructor
    // also needs it to reach the client.
    std::shared_ptr<Mivo::adnetworks::AdNetworkClients> m_networks;
    TopOnUnitRoutes<Mivo::adnetworks::topon::InterstitialListener> m_routes;
};

}  // namespace Mivo::advertisement
