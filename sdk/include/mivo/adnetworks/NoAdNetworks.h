#pragma once

#include <mivo/Export.h>
#include <mivo/adnetworks/AdNetworkClients.h>

namespace Mivo::adnetworks {

// The stand-in before any ad networks are wired: every call is taken and nothing
// ever answers, so an app without ads runs on without them.
class MIVO_EXPORT NoAdNetworks final : public AdNetworkClients {
public:
    NoAdNetworks();
    ~NoAdNetworks() override;

    topon::TopOnSdk& topon() override;
    admob::AdmobSdk& admob() override;
    video::VideoSdk& video() override;

private:
    struct Clients;
    std::unique_ptr<Clients> m_clients;
};

}  // namespace Mivo::adnetworks
