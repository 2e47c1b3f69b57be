#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <mivo/platform/core/Services.h>
#include <mivo/sandbox/host/CapturingHostBridge.h>
#include "tests/support/TempDir.h"

namespace testsupport {

// The host class that the SDK's host calls name.
inline const std::string kHostClass = "com.quillo.tarvel.QLOInterfManager";
// How the SDK's log lines start, as the captured log holds them: the SDK manager's, the
// advertisement manager's and a placement's.
inline const std::string kManagerTag = "MIVOMSG MIVOManager adver ";
inline const std::string kAdvertManagerTag = "MIVOMSG AdvertManager ";
inline const std::string kPlacementTag = "MIVOMSG AdvertPlacement adver ";

// Wires fake platform services for one test and starts the SDK from a fresh
// process state: a captured log, a settings store in memory, resources in a map,
// an asset folder and a data folder of the test's own, a manual clock, an
// English device, and a host that keeps every call for the test to read back.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Re-wires with the current members (after a test changed one of them).
    void rewire();
    void setLanguage(const std::string& locale);
    void writeAsset(const std::string& name, const std::string& text);

    Mivo::platform::Services& services() { return Mivo::platform::services(); }
    Mivo::platform::CaptureLogSink& log() { return *m_log; }
    Mivo::sandbox::host::CapturingHostBridge& host() { return *m_host; }
    const std::vector<Mivo::platform::host::HostCall>& hostCalls() const { return m_host->calls(); }

    TempDir m_dir;
    std::shared_ptr<Mivo::platform::CaptureLogSink> m_log;
    std::shared_ptr<Mivo::platform::MapResources> m_resources;
    std::shared_ptr<Mivo::platform::ManualClock> m_clock;
    std::shared_ptr<Mivo::sandbox::host::CapturingHostBridge> m_host;
};

}  // namespace testsupport

namespace Mivo::platform::host {
// Test failures show a host call as the host log line does.
inline void PrintTo(const HostCall& call, std::ostream* os) { *os << describeCall(call); }
}  // namespace Mivo::platform::host
