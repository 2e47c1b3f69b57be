#include "apps/wiring/AppServices.h"

#include "apps/wiring/LocalizationTables.h"
#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/http/HttpClient.h>
#include <mivo/platform/http/HttpPollSystem.h>
#include <mivo/platform/render/DesktopAppControl.h>
#include <mivo/platform/ui/WidgetOverlayHost.h>
#include <mivo/desktop/DesktopServices.h>
#include <mivo/desktop/AdNetworkPump.h>
#include <mivo/MIVOUtil.h>

namespace apps {

AppServices::AppServices(Mivo::platform::AppConfig config, Mivo::platform::Span<const Mivo::platform::EmbeddedResource> resources,
                         Options options) {
    Mivo::platform::Services platformServices = Mivo::desktop::desktopServices(config, resources);
    // A translator's table in place of a built-in one, by a setting.
    platformServices.resources = withLocalizationTables(platformServices.resources, config);
    platformServices.app = std::make_shared<Mivo::platform::render::DesktopAppControl>();
    Mivo::platform::wire(std::move(platformServices));
    // The HTTP client's limits come from the settings; its requests name the SDK they carry.
    Mivo::platform::http::ClientOptions http = Mivo::platform::http::clientOptions(Mivo::platform::services().config);
    if (http.userAgent.empty()) http.userAgent = Mivo::MIVOUtil::userAgent();
    Mivo::platform::http::wireHttpClient(Mivo::platform::http::makeCurlClient(std::move(http)));

    // Headless, frames run far faster than real time: the networks run on game time.
    Mivo::sandbox::adnetworks::AdNetworks::Options networkOptions;
    if (options.headless) {
        m_gameTimeClock = std::make_shared<Mivo::sandbox::adnetworks::ManualSandboxClock>();
        networkOptions.clock = m_gameTimeClock;
    }
    m_adNetworks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>(networkOptions);
    m_presenter = std::make_shared<Mivo::desktop::OverlayAdPresenter>(
        Mivo::desktop::OverlayAdPresenter::Options{!options.headless, m_adNetworks->clock(), nullptr});
    m_adNetworks->setPresenter(m_presenter);
    Mivo::adnetworks::wireAdNetworks(m_adNetworks);
}

AppServices::~AppServices() {
    // Their worker threads stop and join before anything they could call goes.
    m_adNetworks->shutdown();
    Mivo::adnetworks::wireAdNetworks(nullptr);
    Mivo::platform::http::wireHttpClient(nullptr);
    Mivo::platform::Services none;
    none.log = Mivo::platform::services().log;
    Mivo::platform::wire(std::move(none));
}

void AppServices::addSystems(Mivo::platform::scene::Engine& engine) {
    // The ads' overlays are drawn in the engine's frames.
    Mivo::platform::services().overlays = std::make_shared<Mivo::platform::ui::WidgetOverlayHost>(engine);
    engine.addSystem(std::make_shared<Mivo::platform::http::HttpPollSystem>());
    engine.addSystem(std::make_shared<Mivo::desktop::AdNetworkPump>(m_adNetworks, m_presenter, m_gameTimeClock));
}

}  // namespace apps
