/*
 * Plays the video network's side: calls change state under `m_mutex`, and their results are queued
 * through `later` and reach listeners or banner callbacks when the scheduler runs them. A
 * placement goes round a loop: `startLoad` draws an outcome, `answerLoad` stores and announces it,
 * `show` uses the ad up, and the end of the show starts the next load. Banners keep apart from
 * that loop, with their own set of loaded ids and a single slot on screen. Game code is called
 * with the mutex released, so it may call back into the sandbox.
 */
#include <mivo/sandbox/adnetworks/video/VideoSandbox.h>

#include <algorithm>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::video {
namespace {

std::string q(const std::optional<std::string>& text) { return CallRecorder::quote(text); }
// A missing id and an empty one are treated alike.
bool usable(const std::optional<std::string>& id) { return id && !id->empty(); }

}  // namespace

// The queued work holds only a weak reference, so it is dropped if the sandbox is gone when its
// time comes. While the work runs, `self` keeps the sandbox alive.
void VideoSandbox::later(std::int64_t delayMs, std::function<void(VideoSandbox&)> work) {
    m_core->scheduler().schedule(delayMs, [weak = weak_from_this(), work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

// Goes through a copy of the list, so a listener may add or remove others while it is being
// called. With A, B and C listed, if A removes B during the event, C is still called and B is not.
// A listener added during the event first hears the next one.
void VideoSandbox::deliverAll(const std::string& text, const std::function<void(VideoListener&)>& call) {
    std::vector<VideoListener*> snapshot;
    {
        std::lock_guard lock(m_mutex);
        snapshot = m_listeners;
    }
    m_core->noteEvent(text, !snapshot.empty());
    for (VideoListener* l : snapshot) {
        {
            // A listener removed by an earlier one in this round is not called.
            std::lock_guard lock(m_mutex);
            if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end()) continue;
        }
        // Called outside the lock: the mutex is not recursive, and a listener that calls `show` or
        // `isReady` from here would otherwise block on it.
        call(*l);
    }
}

// The event is noted even when the game gave no callback; the flag records whether anyone was
// there to hear it.
void VideoSandbox::runCallback(const std::string& text, const std::function<void()>& callback) {
    m_core->noteEvent(text, static_cast<bool>(callback));
    if (callback) callback();
}

// ---- start-up and placements ----

void VideoSandbox::initialize(const std::optional<std::string>& gameId, bool testMode) {
    m_core->recorder().call("initialize", {q(gameId), testMode ? "true" : "false"});
    std::vector<std::string> toLoad;
    {
        std::lock_guard lock(m_mutex);
        // Checked before the game id, so a second call changes nothing and reports no error to
        // listeners, whatever id it brings. The first game id and test mode stay.
        if (m_initialized) {
            m_core->noteEvent("initialize ignored: already started", false);
            return;
        }
        if (!usable(gameId)) {
            // `m_initialized` stays false on this path, so a later call with a usable id can still
            // start the SDK.
            later(0, [](VideoSandbox& s) {
                s.deliverAll("onError(\"Initialization failed: no game id\")",
                             [](VideoListener& l) { l.onError("Initialization failed: no game id"); });
            });
            return;
        }
        m_initialized = true;
        m_testMode = testMode;
        m_gameId = gameId;
        // The configured units are the game's placements; so is every one named before the start.
        for (const auto& [id, behaviour] : m_core->config().units) m_placements.try_emplace(id);
        // Ids are only collected here, because `startLoad` takes the same mutex and has to run
        // after this block.
        for (const auto& [id, p] : m_placements) toLoad.push_back(id);
    }
    for (const auto& id : toLoad) startLoad(id);
}

// Loads a placement only when it is new and the SDK has started. One named before the start is
// just remembered, and `initialize` loads it then; one already known is left to its own load,
// retry and show cycle.
void VideoSandbox::mention(const std::string& placementId) {
    bool load = false;
    {
        std::lock_guard lock(m_mutex);
        const bool known = m_placements.count(placementId) > 0;
        if (!known) m_placements.try_emplace(placementId);
        load = !known && m_initialized;
    }
    if (load) startLoad(placementId);
}

// Safe to ask for repeatedly: a placement that is loading or already holds an ad is left alone, so
// it has at most one load under way.
void VideoSandbox::startLoad(const std::string& placementId) {
    {
        std::lock_guard lock(m_mutex);
        Placement& p = m_placements[placementId];
        if (p.loading || p.ready) return;
        p.loading = true;
    }
    // The outcome is drawn now but applied only after its latency; until then `isReady` answers
    // false.
    const auto draw = m_core->drawLoad(placementId);
    later(draw.latencyMs, [placementId, draw](VideoSandbox& s) { s.answerLoad(placementId, draw); });
}

// Stores the result before telling anyone, so a listener that calls `isReady` or `show` from
// `onReady` finds the ad there.
void VideoSandbox::answerLoad(const std::string& placementId, const SandboxCore::LoadDraw& draw) {
    {
        std::lock_guard lock(m_mutex);
        Placement& p = m_placements[placementId];
        p.loading = false;
        p.ready = draw.filled;
    }
    if (draw.filled) {
        deliverAll("onReady(" + q(placementId) + ")", [&](VideoListener& l) { l.onReady(placementId); });
        return;
    }
    // The error says which placement only in its text: the stream's error carries no id.
    const std::string message = draw.behaviour.error;
    deliverAll("onError(" + q(message) + ")", [&](VideoListener& l) { l.onError(message); });
    // With a retry time of 0 the placement stays empty after the error. Otherwise the retry passes
    // through `startLoad`, which does nothing if a load has begun in the meantime.
    if (draw.behaviour.retryMs > 0)
        later(draw.behaviour.retryMs, [placementId](VideoSandbox& s) { s.startLoad(placementId); });
}

bool VideoSandbox::isReady(const std::optional<std::string>& placementId) {
    m_core->recorder().call("isReady", {q(placementId)});
    if (!usable(placementId)) return false;
    // Asking about a new placement starts its load, so the first question about an id answers
    // false and a later one can answer true.
    mention(*placementId);
    std::lock_guard lock(m_mutex);
    return m_initialized && m_placements[*placementId].ready;
}

void VideoSandbox::finished(const std::optional<std::string>& placementId, ShowResult result) {
    deliverAll("onFinished(" + q(placementId) + ", " + showResultName(result) + ")",
               [&](VideoListener& l) { l.onFinished(placementId, result); });
}

// Takes the ready ad and plays it, or reports Failed through the scheduler rather than from inside
// this call. Showing a placement never named before starts its load and still finishes as Failed,
// because nothing is ready yet.
void VideoSandbox::show(const std::optional<std::string>& placementId) {
    m_core->recorder().call("show", {q(placementId)});
    bool ready = false;
    if (usable(placementId)) {
        mention(*placementId);
        std::lock_guard lock(m_mutex);
        Placement& p = m_placements[*placementId];
        ready = m_initialized && p.ready;
        // Cleared under the same lock that read it, so two calls cannot both play one ad.
        p.ready = false;  // a shown ad is used up
    }
    if (!ready) {
        later(0, [placementId](VideoSandbox& s) { s.finished(placementId, ShowResult::Failed); });
        return;
    }
    const std::string id = *placementId;
    const auto draw = m_core->drawShow(id);
    if (draw.outcome == ShowOutcome::Failed) {
        // The ad was used up although it failed to play, so the placement needs a new load here;
        // the `ended` hook that normally asks for one is not set up on this path.
        later(0, [id](VideoSandbox& s) {
            s.finished(id, ShowResult::Failed);
            s.startLoad(id);
        });
        return;
    }
    // The client is not told whether a placement rewards (its result says finished or
    // skipped); the network's side knows, and shows a rewarded placement as one.
    const bool rewards = m_core->behaviour(id).rewarded.value_or(id.rfind("rewarded", 0) == 0);
    // The configured setting decides the format when there is one; otherwise the id's beginning
    // does, case included. Without a setting, "rewardedVideo" plays as Rewarded and "video" as
    // Interstitial.
    AdPresentation p = m_core->newPresentation(id, rewards ? AdFormat::Rewarded : AdFormat::Interstitial);
    p.testAd = testMode();
    auto weak = weak_from_this();
    ShowHooks hooks;
    // The hooks hold the sandbox weakly, so a presentation that outlasts it neither keeps it alive
    // nor calls into it.
    hooks.shown = [weak, id] {
        if (auto s = weak.lock()) s->deliverAll("onStarted(" + q(id) + ")", [&](VideoListener& l) { l.onStarted(id); });
    };
    hooks.clicked = [weak, id] {
        if (auto s = weak.lock()) s->m_core->noteEvent("click on " + q(id) + " (the listener has no event for it)", false);
    };
    hooks.ended = [weak, id](bool watchedToEnd) {
        auto s = weak.lock();
        if (!s) return;
        // The result comes before the new load, so a listener asking `isReady` from `onFinished`
        // still gets false for this placement.
        s->finished(id, watchedToEnd ? ShowResult::Finished : ShowResult::Skipped);
        s->startLoad(id);  // the network loads the placement's next ad on its own
    };
    m_core->playFullScreen(std::move(p), draw, std::move(hooks));
}

void VideoSandbox::addListener(VideoListener* listener) {
    m_core->recorder().call("addListener", {listener ? "listener" : "null"});
    if (!listener) return;
    std::lock_guard lock(m_mutex);
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) m_listeners.push_back(listener);
}

void VideoSandbox::removeListener(VideoListener* listener) {
    m_core->recorder().call("removeListener", {listener ? "listener" : "null"});
    std::lock_guard lock(m_mutex);
    // A null or unknown pointer matches nothing, because `addListener` keeps null out of the list.
    std::erase(m_listeners, listener);
}

bool VideoSandbox::initialized() const {
    std::lock_guard lock(m_mutex);
    return m_initialized;
}

bool VideoSandbox::testMode() const {
    std::lock_guard lock(m_mutex);
    return m_testMode;
}

std::optional<std::string> VideoSandbox::gameId() const {
    std::lock_guard lock(m_mutex);
    return m_gameId;
}

BannerPosition VideoSandbox::bannerPosition() const {
    std::lock_guard lock(m_mutex);
    return m_bannerPosition;
}

// ---- banner ----

void VideoSandbox::bannerSetPosition(BannerPosition position) {
    m_core->recorder().call("banner.setPosition", {bannerPositionName(position)});
    std::lock_guard lock(m_mutex);
    // Read when a banner is shown, so one already on screen stays where it is.
    m_bannerPosition = position;
}

// Answers through the options' own callbacks, not the listeners, and leaves the placement table
// alone. A failed banner load is not retried; the game has to ask again.
void VideoSandbox::bannerLoad(const std::optional<std::string>& placementId, BannerLoadOptions options) {
    m_core->recorder().call("banner.load", {q(placementId)});
    // Builds the work that reports a failure, so the early refusals can queue it while an unfilled
    // load, already running from the scheduler, calls it directly.
    auto fail = [placementId, options](const std::string& message) {
        return [placementId, options, message](VideoSandbox& s) {
            s.runCallback("banner.errorCallback(" + q(placementId) + ", " + q(message) + ")",
                          options.errorCallback ? [&] { options.errorCallback(message); } : std::function<void()>());
        };
    };
    if (!usable(placementId)) {
        later(0, fail("placement id is empty"));
        return;
    }
    if (!initialized()) {
        later(0, fail("the SDK is not initialized"));
        return;
    }
    const std::string id = *placementId;
    const auto draw = m_core->drawLoad(id);
    later(draw.latencyMs, [id, draw, options, fail](VideoSandbox& s) {
        if (!draw.filled) {
            fail(draw.behaviour.error)(s);
            return;
        }
        {
            // Recorded before the callback runs, so the game can call `bannerShow` from inside its
            // load callback.
            std::lock_guard lock(s.m_mutex);
            s.m_loadedBanners.insert(id);
        }
        s.runCallback("banner.loadCallback(" + q(id) + ")", options.loadCallback);
    });
}

// Shows a banner loaded earlier, replacing another one if it is up. Showing does not use up the
// load: after `bannerHide(false)` the same id can be shown again, while `bannerHide(true)` makes a
// new load necessary.
void VideoSandbox::bannerShow(const std::optional<std::string>& placementId, BannerOptions options) {
    m_core->recorder().call("banner.show", {q(placementId)});
    const std::string id = placementId.value_or("");
    std::shared_ptr<PresentationRun> replaced;
    BannerPosition position;
    {
        std::lock_guard lock(m_mutex);
        if (!usable(placementId) || m_loadedBanners.count(id) == 0) {
            m_core->noteEvent("no banner loaded: banner.show(" + q(placementId) + ")", false);
            return;
        }
        // A run that has ended by itself does not count as on screen, so the same id can be shown
        // again after it.
        if (m_bannerOnScreen && !m_bannerOnScreen->ended()) {
            if (m_bannerOnScreenId == id) return;  // already up
            replaced = std::move(m_bannerOnScreen);  // the network has one banner: the new one takes its place
        }
        position = m_bannerPosition;
    }
    // Done after the lock is released, and before the new banner is drawn, so the old one is gone
    // even if the new one then fails to show.
    if (replaced) m_core->takeDown(replaced);
    const auto draw = m_core->drawShow(id);
    if (draw.outcome == ShowOutcome::Failed) {
        m_core->noteEvent("banner failed to show: " + q(id), false);
        return;
    }
    AdPresentation p = m_core->newPresentation(id, AdFormat::Banner);
    // The position splits into an edge and a side. TopLeft gives Top and Left; BottomCenter falls
    // to the default Bottom and keeps the presentation's own alignment, as only the four corners
    // set one.
    switch (position) {
        case BannerPosition::TopLeft: case BannerPosition::TopCenter: case BannerPosition::TopRight:
            p.edge = ScreenEdge::Top;
            break;
        case BannerPosition::Center: p.edge = ScreenEdge::Middle; break;
        default: p.edge = ScreenEdge::Bottom; break;
    }
    if (position == BannerPosition::TopLeft || position == BannerPosition::BottomLeft) p.align = HorizontalAlign::Left;
    if (position == BannerPosition::TopRight || position == BannerPosition::BottomRight) p.align = HorizontalAlign::Right;
    p.width = 320;
    p.height = 50;
    p.testAd = testMode();
    auto weak = weak_from_this();
    ShowHooks hooks;
    hooks.shown = [weak, id, cb = options.showCallback] {
        if (auto s = weak.lock()) s->runCallback("banner.showCallback(" + q(id) + ")", cb);
    };
    hooks.clicked = [weak, id, cb = options.clickCallback] {
        if (auto s = weak.lock()) s->runCallback("banner.clickCallback(" + q(id) + ")", cb);
    };
    std::lock_guard lock(m_mutex);
    // Kept with the run so that `bannerHide` can name the banner and find the hide callback given
    // at this show.
    m_bannerOnScreenId = id;
    m_bannerOnScreenOptions = options;
    m_bannerOnScreen = m_core->playBanner(std::move(p), draw, std::move(hooks), 0);
}

// Takes down a banner that is still running and queues its hide callback. With none on screen no
// callback follows, but `destroy` still forgets the loaded banners.
void VideoSandbox::bannerHide(bool destroy) {
    m_core->recorder().call("banner.hide", {destroy ? "true" : "false"});
    std::shared_ptr<PresentationRun> run;
    std::string id;
    std::function<void()> hidden;
    {
        std::lock_guard lock(m_mutex);
        if (m_bannerOnScreen && !m_bannerOnScreen->ended()) {
            run = std::move(m_bannerOnScreen);
            id = m_bannerOnScreenId;
            // Copied under the lock, since a later `bannerShow` may overwrite the stored options
            // before the callback runs.
            hidden = m_bannerOnScreenOptions.hideCallback;
        }
        // Also lets go of a run that had already ended, which the branch above leaves in place.
        m_bannerOnScreen.reset();
        if (destroy) m_loadedBanners.clear();
    }
    if (!run) return;
    m_core->takeDown(run);
    later(0, [id, hidden](VideoSandbox& s) { s.runCallback("banner.hideCallback(" + q(id) + ")", hidden); });
}

}  // namespace Mivo::sandbox::adnetworks::video
