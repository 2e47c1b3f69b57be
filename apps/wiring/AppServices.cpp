#include "apps/wiring/AppServices.h"

#include "apps/wiring/LocalizationTables.h"
#include "platform/adnetworks/AdNetworkClients.h"
#include "platform/core/Services.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpPollSystem.h"
#include "platform/render/DesktopAppControl.h"
#include "platform/ui/WidgetOverlayHost.h"
#include "sandbox/DesktopServices.h"
#include "sandbox/adnetworks/AdNetworkPump.h"
#include <mivo/MIVOUtil.h>

namespace apps {

AppServices::AppServices(platform::AppConfig config, std::span<const platform::EmbeddedResource> resources,
                         Options options) {
    platform::Services platformServices = platform::desktopServices(config, resources);
    // A translator's table in place of a built-in one, by a setting.
    platformServices.resources = withLocalizationTables(platformServices.resources, config);
    platformServices.app = std::make_shared<platform::render::DesktopAppControl>();
    platform::wire(std::move(platformServices));
    // The HTTP client's limits come from the settings; its requests name the SDK they carry.
    platform::http::ClientOptions http = platform::http::clientOptions(platform::services().config);
    if (http.userAgent.empty()) http.userAgent = Mivo::MIVOUtil::userAgent();
    platform::http::wireHttpClient(platform::http::makeCurlClient(std::move(http)));

    // Headless, frames run far faster than real time: the networks run on game time.
    platform::adnetworks::AdNetworks::Options networkOptions;
    if (options.headless) {
        m_gameTimeClock = std::make_shared<platform::adnetworks::ManualSandboxClock>();
        networkOptions.clock = m_gameTimeClock;
    }
    m_adNetworks = std::make_shared<platform::adnetworks::AdNetworks>(networkOptions);
    m_presenter = std::make_shared<platform::adnetworks::OverlayAdPresenter>(
        platform::adnetworks::OverlayAdPresenter::Options{!options.headless, m_adNetworks->clock(), nullptr});
    m_adNetworks->setPresenter(m_presenter);
    platform::adnetworks::wireAdNetworks(m_adNetworks);
}

AppServices::~AppServices() {
    // Their worker threads stop and join before anything they could call goes.
    m_adNetworks->shutdown();
    platform::adnetworks::wireAdNetworks(nullptr);
    platform::http::wireHttpClient(nullptr);
    platform::Services none;
    none.log = platform::services().log;
    platform::wire(std::move(none));
}

void AppServices::addSystems(platform::scene::Engine& engine) {
    // The ads' overlays are drawn in the engine's frames.
    platform::services().overlays = std::make_shared<platform::ui::WidgetOverlayHost>(engine);
    engine.addSystem(std::make_shared<platform::http::HttpPollSystem>());
    engine.addSystem(std::make_shared<platform::adnetworks::AdNetworkPump>(m_adNetworks, m_presenter, m_gameTimeClock));
}

}  // namespace apps
