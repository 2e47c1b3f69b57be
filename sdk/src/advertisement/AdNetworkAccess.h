#pragma once

#include <memory>

#include "sandbox/adnetworks/AdNetworks.h"
#include "platform/core/Services.h"

namespace Mivo::advertisement {

// The wired ad networks, shared: a controller that registered with a network
// keeps the networks until it has gone, so that it can unregister. Main thread.
inline std::shared_ptr<platform::adnetworks::AdNetworks> wiredAdNetworks() {
    platform::adnetworks::adNetworks();  // wires headless networks when none are
    return platform::services().adNetworks;
}

}  // namespace Mivo::advertisement
