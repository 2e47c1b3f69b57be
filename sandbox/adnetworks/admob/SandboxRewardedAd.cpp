/*
 * Plays a loaded rewarded ad once and reports the reward, the closing or the failure to show.
 * Loading is shared with the other full-screen ad through the base class. show uses up the ready
 * flag, draws the outcome, and either schedules a failure event or hands the presentation hooks
 * that raise the rest.
 */
#include <mivo/sandbox/adnetworks/admob/SandboxRewardedAd.h>

#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>
#include <mivo/sandbox/adnetworks/admob/AdmobText.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {
namespace {
// The failure of a show with nothing loaded, as AdMob numbers it.
constexpr int kNotReadyCode = 1;
}

void SandboxRewardedAd::loadAd(const AdRequest& request) { loadFullScreen(request, m_onAdLoaded, m_onAdFailedToLoad); }

bool SandboxRewardedAd::isLoaded() const { return fullScreenLoaded(); }

void SandboxRewardedAd::show() {
    record("show");
    auto self = std::static_pointer_cast<SandboxRewardedAd>(shared_from_this());
    // Goes through the scheduler even with no delay, so the failure handler runs on the worker and
    // not inside the caller's show().
    auto failToShow = [self](AdErrorEventArgs e) {
        self->later(0, [self, e] { self->raise(self->m_onAdFailedToShow, text::error("onAdFailedToShow", e), e); });
    };
    {
        std::lock_guard lock(m_mutex);
        // Checked before readiness, because a destroyed ad is never ready and would otherwise
        // schedule a failure event that raise then drops.
        if (m_destroyed) {
            note(label() + ".show ignored: destroyed");
            return;
        }
        if (!m_ready) {
            failToShow({kNotReadyCode, "The ad is not ready"});
            return;
        }
        // Used up before the outcome is drawn, so a show that fails also needs a new load.
        m_ready = false;
    }
    auto c = core();
    if (!c) return;
    const std::string id = unitId().value_or("");
    const auto draw = c->drawShow(id);
    if (draw.outcome == ShowOutcome::Failed) {
        failToShow({draw.behaviour.showErrorCode, draw.behaviour.showError});
        return;
    }
    AdPresentation p = c->newPresentation(id, AdFormat::Rewarded);
    p.testAd = SandboxAdmobSdk::isTestUnit(unitId());
    // Fixed by this show's draw and copied into the ended hook, so a later load or show cannot
    // change it.
    const Reward reward{draw.behaviour.rewardType, draw.behaviour.rewardAmount};
    ShowHooks hooks;
    hooks.shown = [self] { self->raise(self->m_onAdOpening, "onAdOpening()", EventArgs{}); };
    // A rewarded ad has no click event; the tap is in the records only.
    hooks.clicked = [self] { self->note(self->label() + " clicked (a rewarded ad has no event for it)"); };
    // The reward comes before closed, so a closed handler can already know whether it was earned.
    // An ad left early raises closed alone.
    hooks.ended = [self, reward](bool watchedToEnd) {
        if (watchedToEnd) self->raise(self->m_onUserEarnedReward, "onUserEarnedReward(" + reward.toString() + ")", reward);
        self->raise(self->m_onAdClosed, "onAdClosed()", EventArgs{});
    };
    c->playFullScreen(std::move(p), draw, std::move(hooks));
}

void SandboxRewardedAd::destroy() {
    record("destroy");
    // A repeated destroy is recorded but does nothing more. An ad on screen is not taken down;
    // raise drops its remaining events.
    if (!markDestroyed()) return;
    m_onAdLoaded.clear();
    m_onAdFailedToLoad.clear();
    m_onAdOpening.clear();
    m_onAdFailedToShow.clear();
    m_onUserEarnedReward.clear();
    m_onAdClosed.clear();
}

}  // namespace Mivo::sandbox::adnetworks::admob
