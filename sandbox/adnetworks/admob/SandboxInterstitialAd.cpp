/*
 * Plays a loaded interstitial once and turns what happens on screen into ad events. Loading is
 * left to the base class, whose ready flag show uses up. The presentation's hooks then raise
 * opening, leaving application and closed through the base, which drops them after destroy.
 */
#include <mivo/sandbox/adnetworks/admob/SandboxInterstitialAd.h>

#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

void SandboxInterstitialAd::loadAd(const AdRequest& request) { loadFullScreen(request, m_onAdLoaded, m_onAdFailedToLoad); }

bool SandboxInterstitialAd::isLoaded() const { return fullScreenLoaded(); }

void SandboxInterstitialAd::show() {
    record("show");
    {
        std::lock_guard lock(m_mutex);
        if (m_destroyed || !m_ready) {
            note(label() + ".show ignored: no ad loaded");
            return;
        }
        // Checked and cleared under one lock, so two concurrent shows cannot both use the same ad.
        // A show that then fails has used it up too, and another loadAd is needed.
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
    p.testAd = SandboxAdmobSdk::isTestUnit(unitId());
    // A strong reference, unlike the banner's weak one: the hooks keep the ad alive, so closed can
    // still be raised after the owner lets go.
    auto self = std::static_pointer_cast<SandboxInterstitialAd>(shared_from_this());
    ShowHooks hooks;
    hooks.shown = [self] { self->raise(self->m_onAdOpening, "onAdOpening()", EventArgs{}); };
    hooks.clicked = [self] { self->raise(self->m_onAdLeavingApplication, "onAdLeavingApplication()", EventArgs{}); };
    // Closed is raised whether or not the ad was watched to its end.
    hooks.ended = [self](bool) { self->raise(self->m_onAdClosed, "onAdClosed()", EventArgs{}); };
    c->playFullScreen(std::move(p), draw, std::move(hooks));
}

void SandboxInterstitialAd::destroy() {
    record("destroy");
    if (!markDestroyed()) return;
    m_onAdLoaded.clear();
    m_onAdFailedToLoad.clear();
    m_onAdOpening.clear();
    m_onAdClosed.clear();
    m_onAdLeavingApplication.clear();
}

}  // namespace Mivo::sandbox::adnetworks::admob
