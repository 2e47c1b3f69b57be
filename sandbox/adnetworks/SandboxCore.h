#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/AdPresenter.h>
#include <mivo/sandbox/adnetworks/CallRecorder.h>
#include <mivo/sandbox/adnetworks/SandboxConfig.h>
#include <mivo/sandbox/adnetworks/SandboxScheduler.h>
#include <mivo/sandbox/adnetworks/UnitDice.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// What a show puts into motion, run on the network's delivery thread.
struct MIVO_EXPORT ShowHooks {
    std::function<void()> shown;                    // the ad came on screen
    std::function<void()> clicked;
    // Full-screen ads: the ad closed, watched to the end or not. Banners: the
    // player closed it with its close button (absent: the banner has none).
    std::function<void(bool watchedToEnd)> ended;
    std::function<void()> refreshed;                // banners: one auto-refresh is due
};

// One ad on screen. Once ended, none of its hooks runs again.
class MIVO_EXPORT PresentationRun {
public:
    PresentationRun(AdPresentation presentation, ShowHooks hooks) : m_presentation(std::move(presentation)), m_hooks(std::move(hooks)) {}
    const AdPresentation& presentation() const { return m_presentation; }
    bool ended() const { return m_ended.load(); }

private:
    friend class SandboxCore;
    AdPresentation m_presentation;
    ShowHooks m_hooks;
    std::atomic<bool> m_ended{false};
};

// The state that a sandbox network's clients, its ad objects and its scheduled
// events share: configuration and seeded draws, the records, the scheduler and
// the presenter. Thread-safe.
class MIVO_EXPORT SandboxCore : public std::enable_shared_from_this<SandboxCore> {
public:
    SandboxCore(std::string network, std::shared_ptr<SandboxClock> clock, SandboxScheduler::Delivery delivery,
                std::shared_ptr<AdPresenter> presenter);

    const std::string& network() const { return m_network; }
    SandboxScheduler& scheduler() { return m_scheduler; }
    CallRecorder& recorder() { return m_recorder; }

    // A whole configuration also restarts every unit's stream of draws.
    void configure(SandboxConfig config);
    void setUnit(const std::string& unitId, UnitBehaviour behaviour);
    SandboxConfig config() const;
    UnitBehaviour behaviour(const std::string& unitId) const;

    struct LoadDraw {
        bool filled = true;
        std::int64_t latencyMs = 0;
        UnitBehaviour behaviour;
    };
    struct ShowDraw {
        ShowOutcome outcome = ShowOutcome::Completed;
        bool clicked = false;
        std::int64_t displayMs = 0;
        UnitBehaviour behaviour;
    };
    LoadDraw drawLoad(const std::string& unitId);
    ShowDraw drawShow(const std::string& unitId);
    // Whether one auto-refresh of a banner fills; a stream of its own, since
    // refreshes fall due on the delivery thread.
    bool drawRefresh(const std::string& unitId);

    void setPresenter(std::shared_ptr<AdPresenter> presenter);
    std::shared_ptr<AdPresenter> presenter() const;

    // A presentation of this network with a fresh id.
    AdPresentation newPresentation(const std::string& unitId, AdFormat format) const;

    // Puts a full-screen ad on screen at once, on the delivery thread: `shown`,
    // then (headless) the click half-way and the end after the display time, or
    // (watched) what the player does.
    std::shared_ptr<PresentationRun> playFullScreen(AdPresentation presentation, const ShowDraw& draw, ShowHooks hooks);
    // Puts a banner on screen at once; it stays until taken down, or until the
    // player (or, headless, a "skipped" outcome) closes it when it has a close button.
    std::shared_ptr<PresentationRun> playBanner(AdPresentation presentation, const ShowDraw& draw, ShowHooks hooks,
                                                std::int64_t refreshMs);
    // The network takes the ad down: none of its hooks runs again.
    void takeDown(const std::shared_ptr<PresentationRun>& run);

    // Records an event and whether it reached anyone.
    void noteEvent(std::string text, bool delivered) { m_recorder.event(std::move(text), delivered); }

private:
    class Control;
    void start(const std::shared_ptr<PresentationRun>& run, const ShowDraw& draw, bool banner, std::int64_t refreshMs);
    void finish(const std::shared_ptr<PresentationRun>& run, bool watchedToEnd);
    void scheduleRefresh(const std::shared_ptr<PresentationRun>& run, std::int64_t refreshMs);
    UnitDice& diceLocked(std::map<std::string, UnitDice>& streams, const std::string& unitId, std::string_view stream);

    const std::string m_network;
    SandboxScheduler m_scheduler;
    CallRecorder m_recorder;
    mutable std::mutex m_mutex;
    SandboxConfig m_config;
    std::map<std::string, UnitDice> m_dice;
    std::map<std::string, UnitDice> m_refreshDice;
    std::shared_ptr<AdPresenter> m_presenter;
};

}  // namespace Mivo::sandbox::adnetworks
