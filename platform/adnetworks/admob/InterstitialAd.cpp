/*
 * Carries an AdMob interstitial through load, show and destroy. A filled load sets m_ready, show
 * uses it up and hands the presentation hooks that raise the ad's events, and destroy drops the
 * handlers. m_mutex guards the flags shared by these steps.
 */
#include "platform/adnetworks/admob/InterstitialAd.h"

#include "platform/adnetworks/admob/AdmobSdk.h"
#include "platform/adnetworks/admob/AdmobText.h"

namespace platform::adnetworks::admob {

void InterstitialAd::loadAd(const AdRequest& request) {
    record("loadAd", {text::request(request)});
    if (!beginLoad()) return;
    scheduleAnswer([this](bool filled, const UnitBehaviour& b) {
        {
            std::lock_guard lock(m_mutex);
            m_loading = false;
            // Set before onAdLoaded is raised, so a handler that asks isLoaded gets true. An ad
            // destroyed while loading does not become ready.
            if (filled && !m_destroyed) m_ready = true;
        }
        if (filled) {
            raise(m_onAdLoaded, "onAdLoaded()", EventArgs{});
        } else {
            const AdErrorEventArgs e{b.errorCode, b.error};
            raise(m_onAdFailedToLoad, text::error("onAdFailedToLoad", e), e);
        }
    });
}

bool InterstitialAd::isLoaded() const {
    record("isLoaded");
    std::lock_guard lock(m_mutex);
    return m_ready && !m_destroyed;
}

void InterstitialAd::show() {
    record("show");
    {
        std::lock_guard lock(m_mutex);
        if (m_destroyed || !m_ready) {
            note(label() + ".show ignored: no ad loaded");
            return;
        }
        // Cleared before the outcome is drawn, so a failed show also costs the ad and another
        // loadAd is needed.
        m_ready = false;  // a shown ad is used up
    }
    auto c = core();
    if (!c) return;
    const std::string id = unitId().value_or("");
    const auto draw = c->drawShow(id);
    if (draw.outcome == ShowOutcome::Failed) {
        note(label() + ".show failed: an interstitial has no event for it");
        return;
    }
    AdPresentation p = c->newPresentation(id, AdFormat::Interstitial);
    p.testAd = AdmobSdk::isTestUnit(unitId());
    // The hooks hold this pointer, keeping the object alive until they are released, even if the
    // caller lets go of it.
    auto self = std::static_pointer_cast<InterstitialAd>(shared_from_this());
    ShowHooks hooks;
    hooks.shown = [self] { self->raise(self->m_onAdOpening, "onAdOpening()", EventArgs{}); };
    hooks.clicked = [self] { self->raise(self->m_onAdLeavingApplication, "onAdLeavingApplication()", EventArgs{}); };
    // The flag is ignored: onAdClosed is raised however the presentation ended.
    hooks.ended = [self](bool) { self->raise(self->m_onAdClosed, "onAdClosed()", EventArgs{}); };
    c->playFullScreen(std::move(p), draw, std::move(hooks));
}

void InterstitialAd::destroy() {
    record("destroy");
    if (!markDestroyed()) return;
    // Clearing also frees what the handlers captured, such as a pointer back to this ad.
    m_onAdLoaded.clear();
    m_onAdFailedToLoad.clear();
    m_onAdOpening.clear();
    m_onAdClosed.clear();
    m_onAdLeavingApplication.clear();
}

}  // namespace platform::adnetworks::admob
