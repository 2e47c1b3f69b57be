/*
 * Carries a load from the request to its event. beginLoad claims the load under the mutex,
 * scheduleAnswer settles the result and its delay, and the answer later updates the flags and
 * raises an event. The core is held weakly, so once it is gone, recording, noting and scheduling
 * silently do nothing.
 */
#include <mivo/sandbox/adnetworks/admob/AdmobAdObject.h>

#include <mivo/sandbox/adnetworks/admob/AdmobText.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

// The failure of a request without a unit id, as AdMob numbers it.
constexpr int kInvalidRequestCode = 1;

AdmobAdObject::AdmobAdObject(std::weak_ptr<SandboxCore> core, std::optional<std::string> unitId, std::string label)
    : m_core(std::move(core)), m_unitId(std::move(unitId)), m_label(std::move(label)) {}

bool AdmobAdObject::isDestroyed() const {
    std::lock_guard lock(m_mutex);
    return m_destroyed;
}

void AdmobAdObject::record(const std::string& call, std::vector<std::string> args) const {
    if (auto c = core()) c->recorder().call(m_label + "." + call, std::move(args));
}

void AdmobAdObject::note(const std::string& text) const {
    if (auto c = core()) c->noteEvent(text, false);
}

// The captured self is what lets answer lambdas hold a bare this and references to the object's
// own events: they stay valid until the work has run.
void AdmobAdObject::later(std::int64_t delayMs, std::function<void()> work) {
    if (auto c = core()) c->scheduler().schedule(delayMs, [self = shared_from_this(), work = std::move(work)] { work(); });
}

bool AdmobAdObject::beginLoad() {
    std::lock_guard lock(m_mutex);
    if (m_destroyed) {
        note(m_label + ".loadAd ignored: destroyed");
        return false;
    }
    if (m_loading) {
        note(m_label + ".loadAd joins the load under way");
        return false;
    }
    m_loading = true;
    // A new load gives up an ad that was loaded but not shown, so isLoaded is false until the
    // answer comes.
    m_ready = false;
    return true;
}

void AdmobAdObject::scheduleAnswer(std::function<void(bool filled, const UnitBehaviour&)> answer) {
    auto c = core();
    if (!c) return;
    // A missing or empty unit id fails with no latency and takes no load draw.
    if (!m_unitId || m_unitId->empty()) {
        UnitBehaviour invalid;
        invalid.errorCode = kInvalidRequestCode;
        invalid.error = "Invalid ad unit id";
        later(0, [answer = std::move(answer), invalid] { answer(false, invalid); });
        return;
    }
    // The result is drawn at request time; only its delivery waits for the latency.
    const auto draw = c->drawLoad(*m_unitId);
    later(draw.latencyMs, [answer = std::move(answer), draw] { answer(draw.filled, draw.behaviour); });
}

void AdmobAdObject::loadFullScreen(const AdRequest& request, AdEvent<EventArgs>& loaded,
                                   AdEvent<AdErrorEventArgs>& failed) {
    record("loadAd", {text::request(request)});
    if (!beginLoad()) return;
    scheduleAnswer([this, &loaded, &failed](bool filled, const UnitBehaviour& b) {
        {
            // The flags change before the event is raised, so a handler can show the ad, or start
            // another load after a failure, straight away.
            std::lock_guard lock(m_mutex);
            m_loading = false;
            if (filled && !m_destroyed) m_ready = true;
        }
        if (filled) {
            raise(loaded, "onAdLoaded()", EventArgs{});
        } else {
            const AdErrorEventArgs e{b.errorCode, b.error};
            raise(failed, text::error("onAdFailedToLoad", e), e);
        }
    });
}

bool AdmobAdObject::fullScreenLoaded() const {
    record("isLoaded");
    std::lock_guard lock(m_mutex);
    return m_ready && !m_destroyed;
}

// Only the first call returns true, so a caller that stops on false does its cleanup once.
bool AdmobAdObject::markDestroyed() {
    std::lock_guard lock(m_mutex);
    if (m_destroyed) return false;
    m_destroyed = true;
    m_ready = false;
    m_loading = false;
    return true;
}

}  // namespace Mivo::sandbox::adnetworks::admob
