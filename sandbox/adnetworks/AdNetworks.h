#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/adnetworks/AdPresenter.h"
#include "sandbox/adnetworks/SandboxClock.h"
#include "sandbox/adnetworks/admob/AdmobSdk.h"
#include "sandbox/adnetworks/topon/TopOnSdk.h"
#include "sandbox/adnetworks/video/VideoSdk.h"
#include "platform/core/MainThreadQueue.h"

namespace platform::adnetworks {

// The three sandbox ad networks of a run, on one clock and one presenter.
//
// A description of all three, in JSON (docs/sandbox-networks.md):
//   { "seed": 7, "TopOn": { ...network... }, "Admob": { ...network... }, "Unity": { ...network... } }
// Each network section is a SandboxConfig; one without its own "seed" takes the top one.
class AdNetworks {
public:
    struct Options {
        std::shared_ptr<SandboxClock> clock;         // default: the steady clock
        std::shared_ptr<AdPresenter> presenter;      // default: the headless presenter
        std::shared_ptr<MainThreadQueue> mainQueue;  // default: the wired main-thread queue
    };

    AdNetworks() : AdNetworks(Options{}) {}
    explicit AdNetworks(Options options);
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    topon::TopOnSdk& topon() { return m_topon; }
    admob::AdmobSdk& admob() { return m_admob; }
    video::VideoSdk& video() { return m_video; }
    // By ad source name ("TopOn", "Admob", "Unity"); null for any other.
    SandboxNetwork* network(std::string_view sourceName);

    const std::shared_ptr<SandboxClock>& clock() const { return m_clock; }
    std::shared_ptr<AdPresenter> presenter() const { return m_presenter; }
    // The engine's window sets its overlay presenter here; null puts the headless one back.
    void setPresenter(std::shared_ptr<AdPresenter> presenter);

    // Applies a description of all three networks, whole or not at all: a
    // network without a section gets the default behaviour. False, with every
    // fault named, when the description is faulty; nothing changes then.
    bool configure(std::string_view json, std::vector<std::string>* faults = nullptr);
    // Changes one unit of one network (by source name) with a partial entry laid
    // over what it does now, as the QA console does.
    bool configureUnit(std::string_view sourceName, const std::string& unitId, std::string_view entry,
                       std::vector<std::string>* faults = nullptr);
    // The current description, in the form `configure` reads.
    std::string describe() const;

    // Once per frame on the main thread: delivers the video network's events.
    std::size_t update() { return m_video.update(); }
    // Waits until TopOn and AdMob have delivered every event due now.
    void settle();
    // Stops every network's delivery and joins their workers; the app calls it before it ends.
    void shutdown();

private:
    std::shared_ptr<SandboxClock> m_clock;
    std::shared_ptr<AdPresenter> m_presenter;
    topon::TopOnSdk m_topon;
    admob::AdmobSdk m_admob;
    video::VideoSdk m_video;
};

// The wired ad networks (Services::adNetworks). When none are wired, headless
// networks on the steady clock are wired the first time they are asked for.
AdNetworks& adNetworks();

}  // namespace platform::adnetworks
