#pragma once

#include <memory>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/desktop/OverlayAdPresenter.h>
#include <mivo/sandbox/adnetworks/SandboxClock.h>
#include <mivo/platform/scene/EngineSystem.h>

namespace Mivo::desktop {

using sandbox::adnetworks::AdNetworks;
using sandbox::adnetworks::ManualSandboxClock;
using platform::scene::EngineSystem;

// Runs the sandbox ad networks in the app's frame loop: once per frame the
// video network delivers its events and the ads on screen count down. (The
// TopOn and AdMob callbacks reach the main thread through the main-thread
// queue, which the engine runs earlier in the frame.) The app adds it to its engine.
//
// Headless, frames run far faster than real time, so the networks run on game time:
// their clock moves by each frame's time and their workers deliver what is due
// before the frame ends, so a run repeats and a load's latency is game seconds.
class MIVO_EXPORT AdNetworkPump final : public EngineSystem {
public:
    AdNetworkPump(std::shared_ptr<AdNetworks> networks, std::shared_ptr<OverlayAdPresenter> presenter,
                  std::shared_ptr<ManualSandboxClock> gameTimeClock = nullptr)
        : m_networks(std::move(networks)), m_presenter(std::move(presenter)), m_clock(std::move(gameTimeClock)) {}
    void beforeUpdate(platform::scene::Engine& engine) override;

private:
    std::shared_ptr<AdNetworks> m_networks;
    std::shared_ptr<OverlayAdPresenter> m_presenter;
    std::shared_ptr<ManualSandboxClock> m_clock;
    double m_carryMs = 0;
};

}  // namespace Mivo::desktop
