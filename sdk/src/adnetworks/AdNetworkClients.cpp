/*
 * Keeps one process-wide set of ad network clients, which wireAdNetworks replaces and
 * wiredAdNetworks shares out, with an inert set as fallback.
 */
#include <mivo/adnetworks/AdNetworkClients.h>

#include <mivo/adnetworks/NoAdNetworks.h>
#include <mivo/platform/core/Log.h>

namespace Mivo::adnetworks {
namespace {

std::shared_ptr<AdNetworkClients>& wired() {
    static std::shared_ptr<AdNetworkClients> clients;
    return clients;
}

}  // namespace

void wireAdNetworks(std::shared_ptr<AdNetworkClients> clients) { wired() = std::move(clients); }

std::shared_ptr<AdNetworkClients> wiredAdNetworks() {
    auto& clients = wired();
    if (!clients) {
        // Built once, so the warning is logged once; clients wired later still take precedence on
        // the next call.
        static const std::shared_ptr<AdNetworkClients> none = [] {
            platform::log(platform::LogLevel::Warning, "no ad networks wired: ads are never answered");
            return std::make_shared<NoAdNetworks>();
        }();
        return none;
    }
    return clients;
}

}  // namespace Mivo::adnetworks
