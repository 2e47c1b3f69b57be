/*
 * Gives a test its own platform services and replaces them with empty ones afterwards. SetUp
 * resets the SDK, makes the fakes, and wires a Services that shares them with the fixture's
 * members, so what a test does to a member is seen through the services too. TearDown unwires the
 * clients before the services and resets the SDK last, so the next test does not start with this
 * one's objects wired.
 */
#include "tests/support/TestServices.h"

#include <fstream>

#include "platform/adnetworks/AdNetworkClients.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/http/HttpClient.h"
#include "sdk/testing/ResetProcessState.h"

namespace testsupport {

void ServicesFixture::SetUp() {
    Mivo::testing::resetProcessState();
    m_log = std::make_shared<platform::CaptureLogSink>();
    m_resources = std::make_shared<platform::MapResources>();
    m_clock = std::make_shared<platform::ManualClock>();
    m_host = std::make_shared<platform::host::CapturingHostBridge>();
    // Made up front because writeAsset opens a file in this folder, and an ofstream does not
    // create missing folders.
    std::filesystem::create_directories(m_dir / "assets");
    std::filesystem::create_directories(m_dir / "data");

    platform::Services s;
    s.log = m_log;
    s.settings = platform::SettingsStore::inMemory();
    s.resources = m_resources;
    s.assets = std::make_shared<platform::AssetFolder>(m_dir / "assets");
    s.clock = m_clock;
    s.host = m_host;
    // A fixed seed makes the random sequence repeat from run to run.
    s.random = std::make_shared<platform::StdRandom>(1);
    s.device.deviceId = "0123456789abcdef0123456789abcdef";
    s.device.applicationId = "com.example.thirstytree";
    s.device.versionName = "1.0.0";
    s.device.dataFolder = m_dir / "data";
    s.device.locale = "en_US.UTF-8";
    s.device.language = platform::SystemLanguage::English;
    platform::wire(std::move(s));
    // No networks by default; a test that needs them wires its own after SetUp.
    platform::adnetworks::wireAdNetworks(nullptr);
    platform::http::wireHttpClient(nullptr);
    platform::audio::wireSoundPlayer(nullptr);
}

void ServicesFixture::TearDown() {
    platform::adnetworks::wireAdNetworks(nullptr);
    platform::http::wireHttpClient(nullptr);
    platform::audio::wireSoundPlayer(nullptr);
    platform::wire(platform::Services{});
    Mivo::testing::resetProcessState();
}

void ServicesFixture::rewire() { platform::wire(platform::services()); }

// Sets both fields together so that the language keeps matching the locale it is derived from.
void ServicesFixture::setLanguage(const std::string& locale) {
    services().device.locale = locale;
    services().device.language = platform::systemLanguageFromLocale(locale);
}

void ServicesFixture::writeAsset(const std::string& name, const std::string& text) {
    std::ofstream out(m_dir / "assets" / name, std::ios::binary);
    out << text;
}

}  // namespace testsupport
