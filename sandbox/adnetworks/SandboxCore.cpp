/*
 * Draws what each load and show of a unit does from seeded dice, then plays shows out as tasks on
 * the network's scheduler. A show goes from a draw through start, which puts it before the
 * presenter and either lets the presenter's control drive it or queues the drawn click and end.
 * The ended flag of a run is what closes it: queued tasks test it before they call a hook. One
 * mutex guards the configuration, the dice and the presenter pointer, and it is released before
 * hooks or the presenter are called, so those may call back in. Queued tasks hold the core weakly,
 * since the core owns the scheduler that holds them.
 */
#include <mivo/sandbox/adnetworks/SandboxCore.h>

#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {
namespace {
// One counter for all networks, so ids stay distinct even when several networks share a presenter.
std::atomic<std::uint64_t> g_nextPresentationId{1};
}

// What the presenter reports comes back to the delivery thread as events. While
// a player watches, the presenter's control is what keeps the run.
class SandboxCore::Control final : public AdPresentationControl {
public:
    Control(std::weak_ptr<SandboxCore> core, std::shared_ptr<PresentationRun> run) : m_core(std::move(core)), m_run(std::move(run)) {}

    void click() override {
        auto core = m_core.lock();
        if (!core) return;
        // Queued even when already on the delivery thread, so a click made from inside present()
        // still comes after the shown hook. The ended test is made when the task runs, as the ad
        // may be taken down in between.
        core->m_scheduler.schedule(0, [run = m_run] {
            if (!run->ended() && run->m_hooks.clicked) run->m_hooks.clicked();
        });
    }
    void close(bool watchedToEnd) override {
        auto core = m_core.lock();
        if (!core) return;
        core->m_scheduler.schedule(0, [weakCore = m_core, run = m_run, watchedToEnd] {
            if (auto c = weakCore.lock()) c->finish(run, watchedToEnd);
        });
    }

private:
    std::weak_ptr<SandboxCore> m_core;
    std::shared_ptr<PresentationRun> m_run;
};

SandboxCore::SandboxCore(std::string network, std::shared_ptr<SandboxClock> clock, SandboxScheduler::Delivery delivery,
                         std::shared_ptr<AdPresenter> presenter)
    : m_network(std::move(network)),
      m_scheduler(std::move(clock), delivery),
      m_presenter(presenter ? std::move(presenter) : std::make_shared<HeadlessPresenter>()) {}

void SandboxCore::configure(SandboxConfig config) {
    std::lock_guard lock(m_mutex);
    m_config = std::move(config);
    // Streams are built from the seed on first use, so one left here would go on drawing from the
    // old seed.
    m_dice.clear();
    m_refreshDice.clear();
}

void SandboxCore::setUnit(const std::string& unitId, UnitBehaviour behaviour) {
    std::lock_guard lock(m_mutex);
    m_config.units[unitId] = std::move(behaviour);
}

SandboxConfig SandboxCore::config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

UnitBehaviour SandboxCore::behaviour(const std::string& unitId) const {
    std::lock_guard lock(m_mutex);
    return m_config.behaviourFor(unitId);
}

// The caller holds m_mutex and must use the reference only under that lock, because configure()
// clears the maps. The stream name is part of the key: "Admob" with "/refresh" draws as
// "Admob/refresh", apart from the loads and shows of the same unit.
UnitDice& SandboxCore::diceLocked(std::map<std::string, UnitDice>& streams, const std::string& unitId,
                                  std::string_view stream) {
    auto it = streams.find(unitId);
    if (it == streams.end())
        it = streams.emplace(unitId, UnitDice(m_config.seed, m_network + std::string(stream), unitId)).first;
    return it->second;
}

SandboxCore::LoadDraw SandboxCore::drawLoad(const std::string& unitId) {
    std::lock_guard lock(m_mutex);
    LoadDraw d;
    d.behaviour = m_config.behaviourFor(unitId);
    UnitDice& dice = diceLocked(m_dice, unitId, "");
    d.filled = dice.chance(d.behaviour.fill);
    // Drawn even when the load does not fill, since a no-fill answer takes its time too.
    d.latencyMs = dice.within(d.behaviour.latencyMs);
    return d;
}

SandboxCore::ShowDraw SandboxCore::drawShow(const std::string& unitId) {
    std::lock_guard lock(m_mutex);
    ShowDraw d;
    // A copy, so a later setUnit() leaves a show already drawn as it was.
    d.behaviour = m_config.behaviourFor(unitId);
    UnitDice& dice = diceLocked(m_dice, unitId, "");
    d.outcome = dice.outcome(d.behaviour.outcome);
    d.clicked = dice.chance(d.behaviour.click);
    d.displayMs = dice.within(d.behaviour.displayMs);
    return d;
}

bool SandboxCore::drawRefresh(const std::string& unitId) {
    std::lock_guard lock(m_mutex);
    const double fill = m_config.behaviourFor(unitId).fill;
    return diceLocked(m_refreshDice, unitId, "/refresh").chance(fill);
}

void SandboxCore::setPresenter(std::shared_ptr<AdPresenter> presenter) {
    std::lock_guard lock(m_mutex);
    // Null falls back to the headless presenter, which lets start() and finish() use the pointer
    // unchecked.
    m_presenter = presenter ? std::move(presenter) : std::make_shared<HeadlessPresenter>();
}

std::shared_ptr<AdPresenter> SandboxCore::presenter() const {
    std::lock_guard lock(m_mutex);
    return m_presenter;
}

AdPresentation SandboxCore::newPresentation(const std::string& unitId, AdFormat format) const {
    AdPresentation p;
    p.id = g_nextPresentationId++;
    p.network = m_network;
    p.unitId = unitId;
    p.format = format;
    return p;
}

std::shared_ptr<PresentationRun> SandboxCore::playFullScreen(AdPresentation presentation, const ShowDraw& draw,
                                                             ShowHooks hooks) {
    presentation.watchMs = draw.displayMs;
    auto run = std::make_shared<PresentationRun>(std::move(presentation), std::move(hooks));
    start(run, draw, false, 0);
    return run;
}

std::shared_ptr<PresentationRun> SandboxCore::playBanner(AdPresentation presentation, const ShowDraw& draw,
                                                         ShowHooks hooks, std::int64_t refreshMs) {
    // Must be read before the hooks are moved into the run.
    presentation.closable = static_cast<bool>(hooks.ended);
    auto run = std::make_shared<PresentationRun>(std::move(presentation), std::move(hooks));
    start(run, draw, true, refreshMs);
    return run;
}

void SandboxCore::start(const std::shared_ptr<PresentationRun>& run, const ShowDraw& draw, bool banner,
                        std::int64_t refreshMs) {
    m_scheduler.schedule(0, [weakCore = weak_from_this(), run, draw, banner, refreshMs] {
        auto core = weakCore.lock();
        if (!core || run->ended()) return;
        const bool watched =
            core->presenter()->present(run->presentation(), std::make_shared<Control>(weakCore, run));
        if (run->m_hooks.shown) run->m_hooks.shown();
        if (!watched) {
            // Nobody is watching: play the drawn outcome. The click comes half-way
            // through a full-screen ad; on a banner, once it has been up its display time.
            if (draw.clicked)
                core->m_scheduler.schedule(banner ? draw.displayMs : draw.displayMs / 2, [run] {
                    // With a display time of 3000 ms a full-screen click falls at 1500 and the end
                    // at 3000. A skipped banner has both at 3000; the click was scheduled first,
                    // so it still runs before the run ends.
                    if (!run->ended() && run->m_hooks.clicked) run->m_hooks.clicked();
                });
            if (!banner || (draw.outcome == ShowOutcome::Skipped && run->m_hooks.ended))
                core->m_scheduler.schedule(draw.displayMs, [weakCore, run, completed = draw.outcome == ShowOutcome::Completed] {
                    // Any outcome but Completed reports false to the ended hook.
                    if (auto c = weakCore.lock()) c->finish(run, completed);
                });
        }
        if (banner && refreshMs > 0) core->scheduleRefresh(run, refreshMs);
    });
}

void SandboxCore::finish(const std::shared_ptr<PresentationRun>& run, bool watchedToEnd) {
    if (!run->m_hooks.ended && run->presentation().format == AdFormat::Banner) return;  // no close button
    // The exchange lets just one of finish() and takeDown() end the run, so a second close does
    // nothing.
    if (run->m_ended.exchange(true)) return;
    presenter()->dismiss(run->presentation().id);
    if (run->m_hooks.ended) run->m_hooks.ended(watchedToEnd);
}

void SandboxCore::scheduleRefresh(const std::shared_ptr<PresentationRun>& run, std::int64_t refreshMs) {
    m_scheduler.schedule(refreshMs, [weakCore = weak_from_this(), run, refreshMs] {
        auto core = weakCore.lock();
        if (!core || run->ended()) return;
        if (run->m_hooks.refreshed) run->m_hooks.refreshed();
        // Counted from this task's due time, so refreshes stay on a fixed beat: with 30000 ms they
        // fall at 30000, 60000 and so on after the start, even if the clock jumps.
        core->scheduleRefresh(run, refreshMs);
    });
}

void SandboxCore::takeDown(const std::shared_ptr<PresentationRun>& run) {
    // The flag is set at once on the calling thread, so clicks, ends and refreshes still queued
    // find the run over. The ended hook is not called on this path.
    if (!run || run->m_ended.exchange(true)) return;
    // The presenter hears it on the delivery thread, after anything it was told before.
    m_scheduler.schedule(0, [weakCore = weak_from_this(), id = run->presentation().id] {
        if (auto core = weakCore.lock()) core->presenter()->dismiss(id);
    });
}

}  // namespace Mivo::sandbox::adnetworks
