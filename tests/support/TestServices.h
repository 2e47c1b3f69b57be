#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Services.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// Wires fake platform services for one test and starts the SDK from a fresh
// process state: a captured log, a settings store in memory, resources in a map,
// an asset folder and a data folder of the test's own, a manual clock, an
// English device.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Re-wires with the current members (after a test changed one of them).
    void rewire();
    void setLanguage(const std::string& locale);
    void writeAsset(const std::string& name, const std::string& text);

    platform::Services& services() { return platform::services(); }
    platform::CaptureLogSink& log() { return *m_log; }

    TempDir m_dir;
    std::shared_ptr<platform::CaptureLogSink> m_log;
    std::shared_ptr<platform::MapResources> m_resources;
    std::shared_ptr<platform::ManualClock> m_clock;
};

}  // namespace testsupport
