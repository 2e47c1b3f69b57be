#pragma once

#include <memory>

#include "platform/adnetworks/AdNetworkClients.h"

namespace Mivo::advertisement {

// The wired ad networks' clients, shared: a controller that registered with a network
// keeps them until it has gone, so that it can unregister. Main thread.
inline std::shared_ptr<platform::adnetworks::AdNetworkClients> wiredAdNetworks() {
    return platform::adnetworks::wiredAdNetworks();
}

}  // namespace Mivo::advertisement
