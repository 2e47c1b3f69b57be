/*
 * Simulates loading and showing for three ad kinds, with the state of each unit kept in one map
 * under m_mutex. A load marks its unit as loading, draws an outcome from the core and schedules
 * answerLoad, which updates the flags and then tells the listener. A show checks the ready flag,
 * draws its own outcome and hands the core a presentation with hooks that turn its stages into
 * listener callbacks. Failures known at once also go through the scheduler, with zero delay.
 * Listeners are called with m_mutex released, so they may load or show again from a callback.
 */
#include <mivo/sandbox/adnetworks/topon/TopOnSandbox.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {
namespace {

std::string q(const std::optional<std::string>& text) { return CallRecorder::quote(text); }

// A size of 320 by 50 with usesPixel false gives "320x50 dp".
std::string sizeText(const BannerSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.usesPixel ? " px" : " dp");
}

std::string extrasText(const BannerExtras& extras) {
    std::string out = "{";
    for (const auto& [key, value] : extras) {
        // The opening brace alone makes the size 1, so the comma goes in only from the second
        // entry on, and empty extras give "{}".
        if (out.size() > 1) out += ", ";
        out += q(key) + ": ";
        // A value that is not a BannerSize is read as a string; a further alternative in the
        // variant would make std::get throw std::bad_variant_access here.
        if (const auto* size = std::get_if<BannerSize>(&value)) out += sizeText(*size);
        else out += q(std::get<std::string>(value));
    }
    return out + "}";
}

std::string extrasText(const Extras& extras) {
    std::string out = "{";
    for (const auto& [key, value] : extras) {
        if (out.size() > 1) out += ", ";
        out += q(key) + ": " + q(value);
    }
    return out + "}";
}

const char* positionName(BannerPosition p) { return p == BannerPosition::TopCenter ? "top" : "bottom"; }

// A missing id and an empty one count the same; the callers rely on this when they turn a missing
// id into "".
bool usable(const std::optional<std::string>& unitId) { return unitId && !unitId->empty(); }

}  // namespace

const char* TopOnSandbox::formatName(Kind kind) {
    switch (kind) {
        case Kind::Banner: return "banner";
        case Kind::Interstitial: return "interstitial";
        case Kind::Rewarded: return "rewarded";
    }
    // Reached only by a value outside the enum; it gives the function a result on that path too.
    return "banner";
}

// The task holds a weak pointer, so waiting work does not keep the sandbox alive and is dropped
// once the sandbox is gone. While the work runs, the locked pointer keeps the sandbox from being
// destroyed under it.
void TopOnSandbox::later(std::int64_t delayMs, std::function<void(TopOnSandbox&)> work) {
    m_core->scheduler().schedule(delayMs, [weak = weak_from_this(), work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

// A showId of 0 stands for no show and gives an empty text; 7 gives "7".
AdInfo TopOnSandbox::info(Kind kind, const std::string& unitId, std::uint64_t showId) const {
    return AdInfo{unitId, formatName(kind), showId == 0 ? std::string() : std::to_string(showId), "sandbox"};
}

void TopOnSandbox::setChannel(const std::optional<std::string>& channel) {
    m_core->recorder().call("setChannel", {q(channel)});
    std::lock_guard lock(m_mutex);
    m_channel = channel;
}

void TopOnSandbox::setLogDebug(bool on) {
    m_core->recorder().call("setLogDebug", {on ? "true" : "false"});
    std::lock_guard lock(m_mutex);
    m_logDebug = on;
}

void TopOnSandbox::initSdk(const std::optional<std::string>& appId, const std::optional<std::string>& appKey) {
    m_core->recorder().call("initSDK", {q(appId), q(appKey)});
    // The app id is tested first, so with both missing the note says "no app id". A refused call
    // leaves m_started as it was, so an earlier successful start still stands.
    if (!usable(appId) || !usable(appKey)) {
        // As the real SDK: a start without both credentials leaves it unstarted.
        m_core->noteEvent(std::string("initSDK refused: ") + (usable(appId) ? "no app key" : "no app id"), false);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_started = true;
}

// Takes m_mutex itself, and std::mutex is not recursive: call it before locking, as load and the
// show methods do.
bool TopOnSandbox::started() const {
    std::lock_guard lock(m_mutex);
    return m_started;
}

std::optional<std::string> TopOnSandbox::channel() const {
    std::lock_guard lock(m_mutex);
    return m_channel;
}

bool TopOnSandbox::logDebug() const {
    std::lock_guard lock(m_mutex);
    return m_logDebug;
}

// ---- loads ----

void TopOnSandbox::loadBanner(const std::optional<std::string>& unitId, const BannerExtras& extras) {
    m_core->recorder().call("banner.loadBannerAd", {q(unitId), extrasText(extras)});
    // Without the size extra, or when that key holds a string, the size stays at the defaults of
    // BannerSize.
    BannerSize size;
    if (auto it = extras.find(kBannerAdSizeExtraKey); it != extras.end())
        if (const auto* s = std::get_if<BannerSize>(&it->second)) size = *s;
    load(Kind::Banner, unitId, size);
}

void TopOnSandbox::loadInterstitial(const std::optional<std::string>& unitId, const Extras& extras) {
    m_core->recorder().call("interstitial.loadInterstitialAd", {q(unitId), extrasText(extras)});
    load(Kind::Interstitial, unitId, {});
}

void TopOnSandbox::loadVideo(const std::optional<std::string>& unitId, const Extras& extras) {
    m_core->recorder().call("rewardedVideo.loadVideoAd", {q(unitId), extrasText(extras)});
    load(Kind::Rewarded, unitId, {});
}

// Checks run in order: the id, then the start, then the unit's state. An empty id on an unstarted
// SDK is therefore reported as an empty placement id. The first two failures leave no entry in
// m_units.
void TopOnSandbox::load(Kind kind, const std::optional<std::string>& unitId, const BannerSize& size) {
    const std::string id = unitId.value_or("");
    if (!usable(unitId)) {
        later(0, [kind, id](TopOnSandbox& s) { s.deliverLoadFailed(kind, id, kMisuseCode, "placement id is empty"); });
        return;
    }
    if (!started()) {
        later(0, [kind, id](TopOnSandbox& s) { s.deliverLoadFailed(kind, id, kMisuseCode, "SDK not initialised"); });
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        Unit& unit = m_units[{kind, id}];
        // Stored before the early returns, so a repeated load still changes the size of the next
        // show. If a load for 320x50 is under way and a second asks for 728x90, the banner is
        // presented at 728x90.
        if (kind == Kind::Banner) unit.size = size;
        if (unit.loading) {
            // The load under way answers this one too: one answer per request under way.
            m_core->noteEvent("load already under way for " + q(id), false);
            return;
        }
        if (unit.ready) {
            // A loaded ad that has not been shown answers from the cache, at once.
            later(0, [kind, id](TopOnSandbox& s) { s.deliverLoaded(kind, id); });
            return;
        }
        // Set under the same lock as the checks above, so two threads loading one unit cannot both
        // start a request.
        unit.loading = true;
    }
    // The outcome is settled now, at the request, and only reported after latencyMs. Until then
    // the unit stays loading, and further loads of it are folded into this one.
    const auto draw = m_core->drawLoad(id);
    later(draw.latencyMs, [kind, id, draw](TopOnSandbox& s) { s.answerLoad(kind, id, draw); });
}

// Both flags are settled before the listener hears anything. A listener that shows from its loaded
// callback finds the ad ready, and one that retries from its failed callback is not turned away as
// already loading.
void TopOnSandbox::answerLoad(Kind kind, const std::string& unitId, const SandboxCore::LoadDraw& draw) {
    {
        std::lock_guard lock(m_mutex);
        Unit& unit = m_units[{kind, unitId}];
        unit.loading = false;
        if (draw.filled) unit.ready = true;
    }
    if (draw.filled)
        deliverLoaded(kind, unitId);
    else
        deliverLoadFailed(kind, unitId, std::to_string(draw.behaviour.errorCode), draw.behaviour.error);
}

void TopOnSandbox::deliverLoaded(Kind kind, const std::string& unitId) {
    switch (kind) {
        case Kind::Banner:
            deliver(m_bannerListener, "onBannerLoaded(" + q(unitId) + ")", [&](BannerListener& l) { l.onBannerLoaded(unitId); });
            break;
        case Kind::Interstitial:
            deliver(m_interstitialListener, "onInterstitialLoaded(" + q(unitId) + ")",
                    [&](InterstitialListener& l) { l.onInterstitialLoaded(unitId); });
            break;
        case Kind::Rewarded:
            deliver(m_rewardedListener, "onRewardedVideoLoaded(" + q(unitId) + ")",
                    [&](RewardedVideoListener& l) { l.onRewardedVideoLoaded(unitId); });
            break;
    }
}

void TopOnSandbox::deliverLoadFailed(Kind kind, const std::string& unitId, const std::string& code,
                                     const std::string& message) {
    // One argument text serves the three kinds, as only the callback name in front differs.
    const std::string args = "(" + q(unitId) + ", " + q(code) + ", " + q(message) + ")";
    switch (kind) {
        case Kind::Banner:
            deliver(m_bannerListener, "onBannerLoadFailed" + args,
                    [&](BannerListener& l) { l.onBannerLoadFailed(unitId, code, message); });
            break;
        case Kind::Interstitial:
            deliver(m_interstitialListener, "onInterstitialLoadFailed" + args,
                    [&](InterstitialListener& l) { l.onInterstitialLoadFailed(unitId, code, message); });
            break;
        case Kind::Rewarded:
            deliver(m_rewardedListener, "onRewardedVideoLoadFailed" + args,
                    [&](RewardedVideoListener& l) { l.onRewardedVideoLoadFailed(unitId, code, message); });
            break;
    }
}

// ---- banner ----

void TopOnSandbox::showBanner(const std::optional<std::string>& unitId, BannerPosition position) {
    m_core->recorder().call("banner.showBannerAd", {q(unitId), positionName(position)});
    const std::string id = unitId.value_or("");
    std::shared_ptr<PresentationRun> moved;
    // Read before the lock below, because started() locks m_mutex too and would deadlock inside
    // the block.
    const bool isStarted = started();
    {
        std::lock_guard lock(m_mutex);
        // Uses find, not operator[], so showing a unit that was never loaded adds no entry to the
        // map.
        auto it = m_units.find({Kind::Banner, id});
        if (!isStarted || !usable(unitId) || it == m_units.end() || !it->second.ready) {
            // The banner client has no callback for this: nothing comes up.
            m_core->noteEvent("no banner loaded: showBannerAd(" + q(unitId) + ")", false);
            return;
        }
        Unit& unit = it->second;
        // A run that has already ended does not count as on screen, so the banner is then
        // presented afresh.
        if (unit.onScreen && !unit.onScreen->ended()) {
            if (unit.position == position) return;  // already up there: nothing changes
            moved = std::move(unit.onScreen);       // moves to the other edge
        }
        unit.position = position;
    }
    // Called with the lock released, since the ended hook takes m_mutex as well. For a move from
    // top to bottom, the top run comes down first and a new one with its own show id goes up; the
    // unit stays ready throughout.
    if (moved) m_core->takeDown(moved);
    presentBanner(id, position);
}

void TopOnSandbox::presentBanner(const std::string& unitId, BannerPosition position) {
    const auto draw = m_core->drawShow(unitId);
    // A failed draw is only noted, with no listener callback. The ready flag stays set, so a later
    // showBannerAd can draw again without another load.
    if (draw.outcome == ShowOutcome::Failed) {
        m_core->noteEvent("banner failed to show: " + q(unitId), false);
        return;
    }
    AdPresentation p = m_core->newPresentation(unitId, AdFormat::Banner);
    // Copied out because p is moved into playBanner below, while the hooks still need the id.
    const std::uint64_t showId = p.id;
    p.edge = position == BannerPosition::TopCenter ? ScreenEdge::Top : ScreenEdge::Bottom;
    BannerSize size;
    {
        std::lock_guard lock(m_mutex);
        size = m_units[{Kind::Banner, unitId}].size;
    }
    p.width = size.width;
    p.height = size.height;
    p.sizeInPixels = size.usesPixel;

    // Units own their runs, so hooks holding a strong pointer could form a cycle that keeps the
    // sandbox alive; with a weak one, a hook that fires after the sandbox is gone does nothing.
    auto weak = weak_from_this();
    ShowHooks hooks;
    hooks.shown = [weak, unitId, showId] {
        if (auto s = weak.lock())
            s->deliver(s->m_bannerListener, "onBannerImpression(" + q(unitId) + ")",
                       [&](BannerListener& l) { l.onBannerImpression(unitId, s->info(Kind::Banner, unitId, showId)); });
    };
    hooks.clicked = [weak, unitId, showId] {
        if (auto s = weak.lock())
            s->deliver(s->m_bannerListener, "onBannerClicked(" + q(unitId) + ")",
                       [&](BannerListener& l) { l.onBannerClicked(unitId, s->info(Kind::Banner, unitId, showId)); });
    };
    // The flag is ignored, as banners have no notion of being watched to the end.
    hooks.ended = [weak, unitId, showId](bool) {
        auto s = weak.lock();
        if (!s) return;
        {
            std::lock_guard lock(s->m_mutex);
            Unit& unit = s->m_units[{Kind::Banner, unitId}];
            // Only the run still stored in the unit may clear it. After a move from show 4 to show
            // 5, a late end of show 4 finds id 5, or nothing stored yet, and leaves the new banner
            // alone.
            if (unit.onScreen && unit.onScreen->presentation().id == showId) {
                unit.onScreen.reset();
                unit.ready = false;  // the player closed it: the banner is gone
            }
        }
        // The lock is released and ready is already cleared, so a listener that reloads from here
        // starts a new request and does not get the cached answer.
        s->deliver(s->m_bannerListener, "onBannerCloseButtonTapped(" + q(unitId) + ")",
                   [&](BannerListener& l) { l.onBannerCloseButtonTapped(unitId, s->info(Kind::Banner, unitId, showId)); });
        s->deliver(s->m_bannerListener, "onBannerClosed(" + q(unitId) + ")", [&](BannerListener& l) { l.onBannerClosed(unitId); });
    };
    hooks.refreshed = [weak, unitId, showId] {
        auto s = weak.lock();
        if (!s) return;
        // A refresh touches no unit state: whether it succeeds or fails, the banner stays up and
        // ready, and only the callback differs.
        if (s->m_core->drawRefresh(unitId)) {
            s->deliver(s->m_bannerListener, "onBannerAutoRefreshed(" + q(unitId) + ")",
                       [&](BannerListener& l) { l.onBannerAutoRefreshed(unitId, s->info(Kind::Banner, unitId, showId)); });
        } else {
            const auto b = s->m_core->behaviour(unitId);
            const std::string code = std::to_string(b.errorCode);
            s->deliver(s->m_bannerListener, "onBannerAutoRefreshFailed(" + q(unitId) + ", " + q(code) + ", " + q(b.error) + ")",
                       [&](BannerListener& l) { l.onBannerAutoRefreshFailed(unitId, code, b.error); });
        }
    };
    // Held while the run starts, so that its hooks on the worker find it in place.
    std::lock_guard lock(m_mutex);
    // The ended hook needs m_mutex, so on the worker it waits for this assignment. Without the
    // lock, a very early end could find no run to clear, and the finished run would then be stored
    // in a unit still marked ready.
    m_units[{Kind::Banner, unitId}].onScreen = m_core->playBanner(std::move(p), draw, std::move(hooks), draw.behaviour.refreshMs);
}

void TopOnSandbox::removeBanner(const std::optional<std::string>& unitId) {
    m_core->recorder().call("banner.removeBannerAd", {q(unitId)});
    std::shared_ptr<PresentationRun> run;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_units.find({Kind::Banner, unitId.value_or("")});
        if (it == m_units.end()) return;
        // Taking the run out of the unit means its ended hook no longer matches, so a late end
        // cannot clear a banner loaded and shown since.
        run = std::move(it->second.onScreen);
        it->second.ready = false;  // removed banners are dropped; a load under way still answers
    }
    m_core->takeDown(run);
}

// ---- interstitial ----

void TopOnSandbox::showInterstitial(const std::optional<std::string>& unitId) {
    m_core->recorder().call("interstitial.showInterstitialAd", {q(unitId)});
    const std::string id = unitId.value_or("");
    bool ready = false;
    if (started() && usable(unitId)) {
        // Ready is read and cleared under one lock, so two shows racing for one ad cannot both get
        // it. It is cleared before the draw, so a show that then fails has used up the ad too, and
        // a new load is needed.
        std::lock_guard lock(m_mutex);
        Unit& unit = m_units[{Kind::Interstitial, id}];
        ready = unit.ready;
        unit.ready = false;  // a shown ad is used up
    }
    // Serves both an ad that is not ready and a failed show without video. The id is captured by
    // value because the task runs after this call may have returned.
    auto failedToShow = [id](TopOnSandbox& s) {
        s.deliver(s.m_interstitialListener, "onInterstitialFailedToShow(" + q(id) + ")",
                  [&](InterstitialListener& l) { l.onInterstitialFailedToShow(id); });
    };
    if (!ready) {
        later(0, failedToShow);
        return;
    }
    const auto draw = m_core->drawShow(id);
    // Decides which callbacks the show gives: a failed video reports its code and message through
    // onInterstitialVideoFailed, while any other failure gives onInterstitialFailedToShow with the
    // id alone.
    const bool video = draw.behaviour.video;
    if (draw.outcome == ShowOutcome::Failed) {
        if (!video) {
            later(0, failedToShow);
            return;
        }
        const std::string code = std::to_string(draw.behaviour.showErrorCode);
        const std::string message = draw.behaviour.showError;
        later(0, [id, code, message](TopOnSandbox& s) {
            s.deliver(s.m_interstitialListener, "onInterstitialVideoFailed(" + q(id) + ", " + q(code) + ", " + q(message) + ")",
                      [&](InterstitialListener& l) { l.onInterstitialVideoFailed(id, code, message); });
        });
        return;
    }
    AdPresentation p = m_core->newPresentation(id, AdFormat::Interstitial);
    const std::uint64_t showId = p.id;
    auto weak = weak_from_this();
    ShowHooks hooks;
    hooks.shown = [weak, id, showId, video] {
        auto s = weak.lock();
        if (!s) return;
        const AdInfo i = s->info(Kind::Interstitial, id, showId);
        s->deliver(s->m_interstitialListener, "onInterstitialShown(" + q(id) + ")",
                   [&](InterstitialListener& l) { l.onInterstitialShown(id, i); });
        if (video)
            s->deliver(s->m_interstitialListener, "onInterstitialVideoStarted(" + q(id) + ")",
                       [&](InterstitialListener& l) { l.onInterstitialVideoStarted(id, i); });
    };
    hooks.clicked = [weak, id, showId] {
        if (auto s = weak.lock())
            s->deliver(s->m_interstitialListener, "onInterstitialClicked(" + q(id) + ")",
                       [&](InterstitialListener& l) { l.onInterstitialClicked(id, s->info(Kind::Interstitial, id, showId)); });
    };
    // A video watched to the end gives shown, started, ended, closed; one closed early skips
    // ended; an ad without video gives just shown and closed.
    hooks.ended = [weak, id, showId, video](bool watchedToEnd) {
        auto s = weak.lock();
        if (!s) return;
        const AdInfo i = s->info(Kind::Interstitial, id, showId);
        if (video && watchedToEnd)
            s->deliver(s->m_interstitialListener, "onInterstitialVideoEnded(" + q(id) + ")",
                       [&](InterstitialListener& l) { l.onInterstitialVideoEnded(id, i); });
        s->deliver(s->m_interstitialListener, "onInterstitialClosed(" + q(id) + ")",
                   [&](InterstitialListener& l) { l.onInterstitialClosed(id, i); });
    };
    // The run is not kept, unlike a banner's: the ad was used up above, and no later call here
    // needs to find it.
    m_core->playFullScreen(std::move(p), draw, std::move(hooks));
}

// ---- rewarded video ----

void TopOnSandbox::showVideo(const std::optional<std::string>& unitId) {
    m_core->recorder().call("rewardedVideo.showVideoAd", {q(unitId)});
    const std::string id = unitId.value_or("");
    bool ready = false;
    if (started() && usable(unitId)) {
        // The same take-once rule as for interstitials: a second show without a new load finds
        // ready false and fails with "no ad loaded".
        std::lock_guard lock(m_mutex);
        Unit& unit = m_units[{Kind::Rewarded, id}];
        ready = unit.ready;
        unit.ready = false;
    }
    // Builds the task for later. The inner lambda copies the id, code and message, so temporary
    // strings such as the std::to_string result below can be passed in.
    auto playFailed = [id](const std::string& code, const std::string& message) {
        return [id, code, message](TopOnSandbox& s) {
            s.deliver(s.m_rewardedListener, "onRewardedVideoPlayFailed(" + q(id) + ", " + q(code) + ", " + q(message) + ")",
                      [&](RewardedVideoListener& l) { l.onRewardedVideoPlayFailed(id, code, message); });
        };
    };
    // Also covers a missing id and an SDK not started, as ready stays false in both; the listener
    // sees one code and message for all three.
    if (!ready) {
        later(0, playFailed(kMisuseCode, "no ad loaded"));
        return;
    }
    const auto draw = m_core->drawShow(id);
    if (draw.outcome == ShowOutcome::Failed) {
        later(0, playFailed(std::to_string(draw.behaviour.showErrorCode), draw.behaviour.showError));
        return;
    }
    AdPresentation p = m_core->newPresentation(id, AdFormat::Rewarded);
    const std::uint64_t showId = p.id;
    auto weak = weak_from_this();
    ShowHooks hooks;
    hooks.shown = [weak, id, showId] {
        if (auto s = weak.lock())
            s->deliver(s->m_rewardedListener, "onRewardedVideoPlayStarted(" + q(id) + ")",
                       [&](RewardedVideoListener& l) { l.onRewardedVideoPlayStarted(id, s->info(Kind::Rewarded, id, showId)); });
    };
    hooks.clicked = [weak, id, showId] {
        if (auto s = weak.lock())
            s->deliver(s->m_rewardedListener, "onRewardedVideoClicked(" + q(id) + ")",
                       [&](RewardedVideoListener& l) { l.onRewardedVideoClicked(id, s->info(Kind::Rewarded, id, showId)); });
    };
    hooks.ended = [weak, id, showId](bool watchedToEnd) {
        auto s = weak.lock();
        if (!s) return;
        const AdInfo i = s->info(Kind::Rewarded, id, showId);
        // The order is play ended, reward, closed, so a listener knows of the reward before it
        // hears the close. A video closed early gives only onRewardedVideoClosed, with false.
        if (watchedToEnd) {
            s->deliver(s->m_rewardedListener, "onRewardedVideoPlayEnded(" + q(id) + ")",
                       [&](RewardedVideoListener& l) { l.onRewardedVideoPlayEnded(id, i); });
            s->deliver(s->m_rewardedListener, "onRewardedVideoReward(" + q(id) + ")",
                       [&](RewardedVideoListener& l) { l.onRewardedVideoReward(id, i); });
        }
        s->deliver(s->m_rewardedListener,
                   "onRewardedVideoClosed(" + q(id) + ", " + (watchedToEnd ? "true" : "false") + ")",
                   [&](RewardedVideoListener& l) { l.onRewardedVideoClosed(id, watchedToEnd, i); });
    };
    m_core->playFullScreen(std::move(p), draw, std::move(hooks));
}

}  // namespace Mivo::sandbox::adnetworks::topon
