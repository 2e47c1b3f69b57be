#pragma once

#include <memory>
#include <string>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/host/HostBridge.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::host {

// Keeps every call in memory, for tests and tools that read the host's calls back.
class MIVO_EXPORT CapturingHostBridge final : public HostBridge {
public:
    CapturingHostBridge();

    std::shared_ptr<HostClass> findClass(const std::string& fullName) override;

    // Every call so far, in order.
    const std::vector<HostCall>& calls() const;
    std::vector<HostCall> callsTo(const std::string& method) const;
    // The names asked of findClass, in order: one per handle made.
    const std::vector<std::string>& classesFound() const;
    void clear();

    struct State;

private:
    std::shared_ptr<State> m_state;  // shared with the class handles
};

}  // namespace Mivo::sandbox::host
