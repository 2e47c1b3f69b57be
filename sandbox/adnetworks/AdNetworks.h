#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <mivo/Export.h>
#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/sandbox/adnetworks/AdPresenter.h>
#include <mivo/sandbox/adnetworks/SandboxClock.h>
#include <mivo/sandbox/adnetworks/SandboxControls.h>
#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>
#include <mivo/sandbox/adnetworks/topon/SandboxTopOnSdk.h>
#include <mivo/sandbox/adnetworks/video/SandboxVideoSdk.h>
#include <mivo/platform/core/MainThreadQueue.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The three sandbox ad networks of a run, on one clock and one presenter: the clients
// the ad code calls, and the QA controls.
//
// A description of all three, in JSON (docs/sandbox-networks.md):
//   { "seed": 7, "TopOn": { ...network... }, "Admob": { ...network... }, "Unity": { ...network... } }
// Each network section is a SandboxConfig; one without its own "seed" takes the top one.
class MIVO_EXPORT AdNetworks final : public AdNetworkClients, public SandboxControls {
public:
    struct Options {
        std::shared_ptr<SandboxClock> clock;         // default: the steady clock
        std::shared_ptr<AdPresenter> presenter;      // default: the headless presenter
        std::shared_ptr<MainThreadQueue> mainQueue;  // default: the wired main-thread queue
    };

    AdNetworks() : AdNetworks(Options{}) {}
    explicit AdNetworks(Options options);
    ~AdNetworks() override;
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    topon::SandboxTopOnSdk& topon() override { return m_topon; }
    admob::SandboxAdmobSdk& admob() override { return m_admob; }
    video::SandboxVideoSdk& video() override { return m_video; }
    SandboxNetwork* network(std::string_view sourceName) override;

    const std::shared_ptr<SandboxClock>& clock() const { return m_clock; }
    std::shared_ptr<AdPresenter> presenter() const { return m_presenter; }
    // The engine's window sets its overlay presenter here; null puts the headless one back.
    void setPresenter(std::shared_ptr<AdPresenter> presenter);

    bool configure(std::string_view json, std::vector<std::string>* faults = nullptr) override;
    bool configureUnit(std::string_view sourceName, const std::string& unitId, std::string_view entry,
                       std::vector<std::string>* faults = nullptr) override;
    std::string describe() const override;

    // Once per frame on the main thread: delivers the video network's events.
    std::size_t update() { return m_video.update(); }
    // Waits until TopOn and AdMob have delivered every event due now.
    void settle() override;
    // Stops every network's delivery and joins their workers; the app calls it before it ends.
    void shutdown();
    bool shutDown() const override { return m_shutDown; }

private:
    bool m_shutDown = false;
    std::shared_ptr<SandboxClock> m_clock;
    std::shared_ptr<AdPresenter> m_presenter;
    topon::SandboxTopOnSdk m_topon;
    admob::SandboxAdmobSdk m_admob;
    video::SandboxVideoSdk m_video;
};

// The wired ad networks' clients as the sandbox networks, for their QA controls; null
// when none are wired or another backend is.
MIVO_EXPORT std::shared_ptr<AdNetworks> wiredSandbox();

}  // namespace Mivo::sandbox::adnetworks
