#pragma once

#include <memory>

#include <mivo/adnetworks/AdNetworkClients.h>

namespace Mivo::advertisement {

// The wired ad networks' clients, shared: a controller that registered with a network
// keeps them until it has gone, so that it can unregister. Main thread.
inline std::shared_ptr<Mivo::adnetworks::AdNetworkClients> wiredAdNetworks() {
    return Mivo::adnetworks::wiredAdNetworks();
}

}  // namespace Mivo::advertisement
