#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/host/HostBridge.h>

namespace Mivo::desktop {

using platform::host::HostBridge;
using platform::host::HostCall;
using platform::host::HostClass;

// The desktop's host: every call writes one information line to the platform log,
//   host call com.quillo.tarvel.QLOInterfManager.reportEvent(null, "umeng", "x", "reporter,unity")
// and appends one JSON line to the record file (when it has one),
//   {"class":"com.quillo.tarvel.QLOInterfManager","method":"reportEvent",
//    "signature":"(Ljava/lang/Object;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
//    "args":[null,"umeng","x","reporter,unity"]}
// so a developer or QA sees exactly what a phone's host would receive. Strings are
// recorded as the host would receive them: bytes that are not UTF-8 as U+FFFD.
//
// Each line goes out in one append; a line cut short by a crash or a full disk is
// closed off before the next one is written, and the reader skips it.
//
// The file is bounded: a record that would take it past `mostBytes` first moves it to
// FILE.1 (replacing the one before) and starts it afresh, so the calls of about the last
// `mostBytes` to twice that are kept, whatever the run's length.
class MIVO_EXPORT HostCallRecorder final : public HostBridge {
public:
    static constexpr std::uint64_t kMostBytes = 8u << 20;

    // An empty path records to the log only.
    explicit HostCallRecorder(std::filesystem::path recordFile, std::uint64_t mostBytes = kMostBytes);

    std::shared_ptr<HostClass> findClass(const std::string& fullName) override;

    const std::filesystem::path& recordFile() const;

    struct ReadResult {
        std::vector<HostCall> calls;
        std::size_t skippedLines = 0;  // lines that are not a call record, the torn last one included
        bool tornLastLine = false;     // the file ends inside a line
    };
    // Reads a record file back; a missing file reads as no calls.
    static ReadResult read(const std::filesystem::path& recordFile);

    struct State;

private:
    std::shared_ptr<State> m_state;  // shared with the class handles, which may outlive the recorder
};

}  // namespace Mivo::desktop
