#pragma once

#include <memory>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Span.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/desktop/OverlayAdPresenter.h>
#include <mivo/sandbox/adnetworks/SandboxClock.h>

namespace apps {

// The one place a desktop app makes its services, in order, and lets them go in
// reverse when it ends:
//   1. the platform services of a desktop run (settings store, device facts, the host
//      recorder, ...; sandbox/DesktopServices.h), with a translator's localisation table
//      in place of a built-in one when a setting names its file (LocalizationTables.h)
//   2. the HTTP client on libcurl, trusting the settings' "ca_bundle"
//   3. the sandbox ad networks behind the ad networks' clients: headless on game time,
//      their ads drawn as overlays the player closes in a window
//   4. the desktop's app control (links to the system's handler)
// and, once the engine is made (addSystems), the overlays drawn in its frames and the
// systems the services need in the frame: the HTTP client's poll and the ad networks'
// pump. The engine goes before the services: make it after them.
class AppServices {
public:
    struct Options {
        bool headless = false;
    };

    AppServices(Mivo::platform::AppConfig config, Mivo::platform::Span<const Mivo::platform::EmbeddedResource> resources, Options options);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    void addSystems(Mivo::platform::scene::Engine& engine);

    Mivo::sandbox::adnetworks::AdNetworks& adNetworks() { return *m_adNetworks; }

private:
    std::shared_ptr<Mivo::sandbox::adnetworks::ManualSandboxClock> m_gameTimeClock;
    std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks> m_adNetworks;
    std::shared_ptr<Mivo::desktop::OverlayAdPresenter> m_presenter;
};

}  // namespace apps
