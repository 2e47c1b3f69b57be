/*
 * Turns each ad presentation into an overlay and reports the player's click or close back through
 * the presentation's control. Presenting and dismissing only post work to the main-thread queue;
 * that work, the overlay callbacks and the per-frame update share one state object, which maps
 * presentation ids to overlays and lists the notices still up. Posted work and close callbacks
 * hold that state weakly, so they may run after the presenter is gone. The per-frame update has to
 * keep running, since it alone rewrites countdown texts and takes expired notices down.
 */
#include <mivo/desktop/OverlayAdPresenter.h>

#include <mivo/platform/core/Services.h>

namespace Mivo::desktop {

using namespace Mivo::platform;
using namespace Mivo::sandbox::adnetworks;
namespace {

const char* formatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded video";
    }
    // Reached only by a value outside the enumerators above, so the caller still gets a printable
    // string.
    return "Ad";
}

// Whole seconds still to watch, rounded up, so the count never shows 0 early.
std::int64_t secondsLeft(std::int64_t watchMs, std::int64_t elapsedMs) {
    const std::int64_t left = watchMs - elapsedMs;
    // With 3000 ms to watch, 2001 ms elapsed leaves 999, and (999 + 999) / 1000 gives 1; the
    // result turns 0 only at 3000 ms, the same moment the close callback starts counting the ad as
    // watched.
    return left <= 0 ? 0 : (left + 999) / 1000;
}

}  // namespace

// Without a queue in the options, the wired one is read here, once, so the services must be wired
// before construction.
OverlayAdPresenter::OverlayAdPresenter(Options options)
    : m_watched(options.watched),
      m_clock(options.clock ? std::move(options.clock) : std::make_shared<SteadySandboxClock>()),
      m_mainQueue(options.mainQueue ? std::move(options.mainQueue) : services().mainQueue) {}

OverlayContent OverlayAdPresenter::contentFor(const AdPresentation& ad) {
    OverlayContent c;
    const std::string test = ad.testAd ? "Test ad" : "";
    if (ad.format == AdFormat::Banner) {
        c.kind = OverlayContent::Kind::Banner;
        // The overlays have a top and a bottom strip; a banner the network
        // centres on the screen sits at the bottom.
        c.edge = ad.edge == ScreenEdge::Top ? OverlayContent::Edge::Top : OverlayContent::Edge::Bottom;
        c.title = "Ad \xC2\xB7 " + ad.network;
        c.body = (test.empty() ? "" : test + " \xC2\xB7 ") + ad.unitId;
        return c;
    }
    c.kind = OverlayContent::Kind::FullScreen;
    c.title = "Ad";
    c.body = fullScreenBody(ad, 0);
    c.closeLabel = "X";
    return c;
}

std::string OverlayAdPresenter::fullScreenBody(const AdPresentation& ad, std::int64_t elapsedMs) {
    std::string body = ad.network + "\n" + formatLabel(ad.format) + "\n" + ad.unitId + "\n";
    if (ad.testAd) body += "Test ad\n";
    body += "\n";
    const std::int64_t left = secondsLeft(ad.watchMs, elapsedMs);
    if (ad.format == AdFormat::Rewarded)
        body += left > 0 ? "Reward in " + std::to_string(left) + " s\nClosing now gives no reward"
                         : "Reward earned!\nClose the ad to collect it";
    else
        body += left > 0 ? "Ad ends in " + std::to_string(left) + " s" : "Ad finished";
    return body;
}

// The start time is taken on the calling thread, so time spent waiting in the queue counts as
// watch time. The return value is just the watched setting and does not say that an overlay is up
// yet.
bool OverlayAdPresenter::present(const AdPresentation& ad, std::shared_ptr<AdPresentationControl> control) {
    const std::int64_t since = m_clock->nowMs();
    m_mainQueue->post([weak = std::weak_ptr<State>(m_state), clock = m_clock, ad, control, since] {
        auto state = weak.lock();
        std::shared_ptr<OverlayHost> host = services().overlays;
        if (!state || !host) return;
        OverlayContent content = contentFor(ad);
        content.onClick = [control] { control->click(); };
        content.onClose = [weak, clock, control, id = ad.id, watchMs = ad.watchMs, since, format = ad.format] {
            const std::int64_t now = clock->nowMs();
            const bool watchedToEnd = now - since >= watchMs;
            // Only the bookkeeping and the notice need the presenter's state; the control hears of
            // the close even when that state is gone.
            if (auto s = weak.lock()) {
                s->shown.erase(id);
                // The player who closed a rewarded video early is told that it brings nothing.
                std::shared_ptr<OverlayHost> notices = services().overlays;
                if (format == AdFormat::Rewarded && !watchedToEnd && notices) {
                    OverlayContent notice;
                    notice.kind = OverlayContent::Kind::Banner;
                    notice.edge = OverlayContent::Edge::Top;
                    notice.title = kNoRewardTitle;
                    notice.body = kNoRewardBody;
                    s->notices.push_back({notices, notices->show(std::move(notice)), now + kNoRewardNoticeMs});
                }
            }
            // A banner's close button, or a full-screen ad closed after its countdown or before.
            control->close(watchedToEnd);
        };
        Shown shown;
        shown.host = host;
        // The text is copied before `content` is moved into the host, and gives update() its first
        // value to compare with.
        shown.body = content.body;
        shown.overlay = host->show(std::move(content));
        shown.ad = ad;
        shown.sinceMs = since;
        state->shown[ad.id] = std::move(shown);
    });
    return m_watched;
}

void OverlayAdPresenter::dismiss(std::uint64_t presentationId) {
    m_mainQueue->post([weak = std::weak_ptr<State>(m_state), presentationId] {
        auto state = weak.lock();
        if (!state) return;
        auto it = state->shown.find(presentationId);
        // An ad the player has already closed is no longer in the map, so dismissing it does
        // nothing.
        if (it == state->shown.end()) return;
        // Closed on the host that showed it, as an overlay id belongs to that host even if another
        // has been wired since.
        it->second.host->close(it->second.overlay);
        state->shown.erase(it);
    });
}

void OverlayAdPresenter::update() {
    const std::int64_t now = m_clock->nowMs();
    // A rewarded ad closed early at 5000 ms has its notice kept through 7999 and closed by the
    // first update at 8000 or later.
    std::erase_if(m_state->notices, [now](const Notice& n) {
        if (now < n.untilMs) return false;
        n.host->close(n.overlay);
        return true;
    });
    for (auto& [id, s] : m_state->shown) {
        if (s.ad.format == AdFormat::Banner) continue;
        std::string body = fullScreenBody(s.ad, now - s.sinceMs);
        // The text changes about once a second, so most frames skip the call to the host.
        if (body == s.body) continue;
        s.host->setBody(s.overlay, body);
        s.body = std::move(body);
    }
}

OverlayId OverlayAdPresenter::overlayOf(std::uint64_t presentationId) const {
    auto it = m_state->shown.find(presentationId);
    return it == m_state->shown.end() ? 0 : it->second.overlay;
}

}  // namespace Mivo::desktop
