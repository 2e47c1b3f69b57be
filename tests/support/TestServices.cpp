/*
 * Gives each test its own fake services and takes them away afterwards. Setup resets the process
 * state, builds the fakes and wires them; teardown unwires them and resets the state again. The
 * fixture keeps shared pointers to several fakes, so a test can steer or read the objects that the
 * SDK is using.
 */
#include "tests/support/TestServices.h"

#include <fstream>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/platform/audio/SoundPlayer.h>
#include <mivo/platform/http/HttpClient.h>
#include "sdk/testing/ResetProcessState.h"

namespace testsupport {

void ServicesFixture::SetUp() {
    Mivo::testing::resetProcessState();
    m_log = std::make_shared<Mivo::platform::CaptureLogSink>();
    m_resources = std::make_shared<Mivo::platform::MapResources>();
    m_clock = std::make_shared<Mivo::platform::ManualClock>();
    m_host = std::make_shared<Mivo::sandbox::host::CapturingHostBridge>();
    std::filesystem::create_directories(m_dir / "assets");
    std::filesystem::create_directories(m_dir / "data");

    Mivo::platform::Services s;
    s.log = m_log;
    s.settings = Mivo::platform::SettingsStore::inMemory();
    s.resources = m_resources;
    s.assets = std::make_shared<Mivo::platform::AssetFolder>(m_dir / "assets");
    s.clock = m_clock;
    s.host = m_host;
    // A fixed seed, so that a test draws the same numbers on each run.
    s.random = std::make_shared<Mivo::platform::StdRandom>(1);
    s.device.deviceId = "0123456789abcdef0123456789abcdef";
    s.device.applicationId = "com.example.thirstytree";
    s.device.versionName = "1.0.0";
    s.device.dataFolder = m_dir / "data";
    s.device.locale = "en_US.UTF-8";
    s.device.language = Mivo::platform::SystemLanguage::English;
    Mivo::platform::wire(std::move(s));
    // These three start as null; a test that needs one wires its own after SetUp().
    Mivo::adnetworks::wireAdNetworks(nullptr);
    Mivo::platform::http::wireHttpClient(nullptr);
    Mivo::platform::audio::wireSoundPlayer(nullptr);
}

void ServicesFixture::TearDown() {
    Mivo::adnetworks::wireAdNetworks(nullptr);
    Mivo::platform::http::wireHttpClient(nullptr);
    Mivo::platform::audio::wireSoundPlayer(nullptr);
    Mivo::platform::wire(Mivo::platform::Services{});
    Mivo::testing::resetProcessState();
}

// Wires what services() holds now, so a change has to be made there; replacing m_log or another
// fixture pointer has no effect here.
void ServicesFixture::rewire() { Mivo::platform::wire(Mivo::platform::services()); }

// Sets both fields together so that the language keeps matching the locale.
void ServicesFixture::setLanguage(const std::string& locale) {
    services().device.locale = locale;
    services().device.language = Mivo::platform::systemLanguageFromLocale(locale);
}

// Binary mode keeps the bytes as given. An existing file is overwritten.
void ServicesFixture::writeAsset(const std::string& name, const std::string& text) {
    std::ofstream out(m_dir / "assets" / name, std::ios::binary);
    out << text;
}

}  // namespace testsupport
