#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/SandboxNetwork.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The QA controls of the sandbox ad networks: what each unit does, and waiting for
// their workers. Only the QA console, the tests and the game's headless runs use
// them; the ad code sees the networks' clients only (AdNetworkClients).
class MIVO_EXPORT SandboxControls {
public:
    virtual ~SandboxControls() = default;

    // By ad source name ("TopOn", "Admob", "Unity"); null for any other.
    virtual SandboxNetwork* network(std::string_view sourceName) = 0;
    // Applies a description of all three networks, whole or not at all: a
    // network without a section gets the default behaviour. False, with every
    // fault named, when the description is faulty; nothing changes then.
    virtual bool configure(std::string_view json, std::vector<std::string>* faults = nullptr) = 0;
    // Changes one unit of one network (by source name) with a partial entry laid
    // over what it does now, as the QA console does.
    virtual bool configureUnit(std::string_view sourceName, const std::string& unitId, std::string_view entry,
                               std::vector<std::string>* faults = nullptr) = 0;
    // The current description, in the form `configure` reads.
    virtual std::string describe() const = 0;
    // Waits until the networks with a worker thread have delivered every event due now.
    virtual void settle() = 0;
};

}  // namespace Mivo::sandbox::adnetworks
