#pragma once

#include <memory>

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/AdmobSdk.h>
#include <mivo/adnetworks/topon/TopOnSdk.h>
#include <mivo/adnetworks/video/VideoSdk.h>

namespace Mivo::adnetworks {

// The clients of the three ad networks, as the ad controllers reach them. Which
// backend stands behind them (the sandbox on the desktop, a phone's real clients)
// is chosen where the app wires its services.
class MIVO_EXPORT AdNetworkClients {
public:
    virtual ~AdNetworkClients() = default;

    virtual topon::TopOnSdk& topon() = 0;
    virtual admob::AdmobSdk& admob() = 0;
    virtual video::VideoSdk& video() = 0;

    // True once the clients were shut down for good: they take every request and never
    // answer again, so the ad layer takes no ad call.
    virtual bool shutDown() const { return false; }
};

// Wires the app's clients (null unwires them). Main thread, at start-up and at the end.
MIVO_EXPORT void wireAdNetworks(std::shared_ptr<AdNetworkClients> clients);

// The wired clients, shared: a controller that registered with a network keeps them
// until it has gone. Never null: with none wired, clients that answer nothing
// (said once in the log).
MIVO_EXPORT std::shared_ptr<AdNetworkClients> wiredAdNetworks();

}  // namespace Mivo::adnetworks
