#pragma once

#include <memory>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/host/HostBridge.h>

namespace Mivo::platform::host {

// The host before one is wired: every call is one information line in the log,
//   host call com.example.Host.method(null, "a", 3)
// with the texts as a Java host would receive them (bytes that are not UTF-8 as U+FFFD).
class MIVO_EXPORT LogOnlyHostBridge final : public HostBridge {
public:
    std::shared_ptr<HostClass> findClass(const std::string& fullName) override;
};

}  // namespace Mivo::platform::host
