#include "apps/mivo-console/ConsoleProcess.h"

#include <vector>

#include "apps/mivo-console/ConsoleHostBridge.h"
#include "apps/wiring/LocalizationTables.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/http/HttpClient.h>
#include <mivo/platform/http/HttpPollSystem.h>
#include <mivo/desktop/DesktopServices.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>

namespace console {
namespace {

// The networks' update in the frame where the app's runs it: after the main-thread
// queue and the step-wise tasks, before the components' every-frame moments.
class NetworkUpdate final : public Mivo::platform::scene::EngineSystem {
public:
    explicit NetworkUpdate(Mivo::sandbox::adnetworks::AdNetworks& networks) : m_networks(networks) {}
    void beforeUpdate(Mivo::platform::scene::Engine&) override { m_networks.update(); }

private:
    Mivo::sandbox::adnetworks::AdNetworks& m_networks;
};

}  // namespace

ConsoleProcess::ConsoleProcess(Transcript& transcript, const Mivo::platform::AppConfig& config, Folders folders,
                               Clocks clocks, const std::optional<std::string>& sandbox, std::uint64_t seed)
    : m_folders(std::move(folders)) {
    auto sink = std::make_shared<TranscriptLogSink>(transcript);
    // Lines written while the services are made (a damaged store) reach the transcript too.
    {
        Mivo::platform::Services early;
        early.log = sink;
        Mivo::platform::wire(std::move(early));
    }
    Mivo::platform::AppConfig settings = config;
    settings.set("data_dir", m_folders.data.string());
    settings.set("asset_dir", m_folders.assets.string());
    // The HTTP client names the SDK whose requests it carries.
    if (!settings.get("http_user_agent")) settings.set("http_user_agent", Mivo::MIVOUtil::userAgent());
    Mivo::platform::Services s = Mivo::desktop::desktopServices(settings, Mivo::platform::embeddedResourceTable());
    s.log = sink;
    s.resources = apps::withLocalizationTables(s.resources, settings);
    s.clock = clocks.sdk;
    s.random = std::make_shared<Mivo::platform::StdRandom>(seed);
    s.host = std::make_shared<ConsoleHostBridge>(s.host, transcript);
    m_networks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>(
        Mivo::sandbox::adnetworks::AdNetworks::Options{clocks.sandbox, nullptr, s.mainQueue});
    Mivo::platform::wire(std::move(s));
    Mivo::platform::http::wireHttpClient(Mivo::platform::http::makeCurlClient(
        Mivo::platform::http::clientOptions(Mivo::platform::services().config)));
    Mivo::adnetworks::wireAdNetworks(m_networks);

    if (sandbox) {
        std::vector<std::string> faults;
        if (!m_networks->configure(*sandbox, &faults)) {
            for (const auto& f : faults) transcript.say("console: the sandbox description was not carried over: " + f);
        }
    }

    m_engine = std::make_unique<Mivo::platform::scene::Engine>();
    m_engine->addSystem(std::make_shared<Mivo::platform::http::HttpPollSystem>());
    m_engine->addSystem(std::make_shared<NetworkUpdate>(*m_networks));
    Mivo::platform::scene::SceneObject& object = m_engine->createObject("MivoConsole");
    ConsoleListener& listener = object.addComponent<ConsoleListener>(transcript);
    m_object = Mivo::advertisement::SceneObjectRef(object.shared_from_this());
    m_listener = std::static_pointer_cast<ConsoleListener>(listener.shared_from_this());
}

ConsoleProcess::~ConsoleProcess() {
    // In the order an ending process lets go: nothing is delivered any more, the
    // tasks stop, then the SDK's state (its controllers still find their networks,
    // which answer nothing now), then the scene, then the services.
    m_networks->shutdown();
    Mivo::platform::services().tasks->stopAll();
    Mivo::MIVOManager::shutdown();
    m_listener.reset();
    m_object.reset();
    m_engine.reset();
    Mivo::adnetworks::wireAdNetworks(nullptr);
    Mivo::platform::http::wireHttpClient(nullptr);
    Mivo::platform::Services none;
    none.log = Mivo::platform::services().log;
    Mivo::platform::wire(std::move(none));
    m_networks.reset();
}

bool ConsoleProcess::initSdk() {
    const bool started = Mivo::MIVOManager::init();
    m_sdkStarted = true;
    return started;
}

void ConsoleProcess::frame(double seconds) {
    m_networks->settle();
    m_engine->frame(seconds);
}

}  // namespace console
