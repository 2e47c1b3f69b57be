#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/mivo-console/Transcript.h"
#include <mivo/platform/host/HostBridge.h>

namespace console {

// The host as the console sees it: every call goes to the desktop's recorder (which
// prints it as a log line and appends it to host_calls.jsonl in the data folder) and
// is then kept in the transcript, where `expect host` finds it.
class ConsoleHostBridge final : public Mivo::platform::host::HostBridge {
public:
    ConsoleHostBridge(std::shared_ptr<Mivo::platform::host::HostBridge> inner, Transcript& transcript);

    std::shared_ptr<Mivo::platform::host::HostClass> findClass(const std::string& fullName) override;

    // The fields `expect host` matches: the method, then each argument as text (an
    // absent string as null, an integer in decimal), the null object left out.
    static std::vector<std::string> fieldsOf(const std::string& method, const std::vector<Mivo::platform::host::HostArg>& args);

private:
    std::shared_ptr<Mivo::platform::host::HostBridge> m_inner;
    Transcript& m_transcript;
};

}  // namespace console
