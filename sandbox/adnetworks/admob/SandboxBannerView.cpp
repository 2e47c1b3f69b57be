/*
 * Loads a banner and puts it on screen without a separate show call. loadAd's answer raises the
 * loaded event, then display draws the show and keeps its run in m_onScreen. That run decides
 * whether a later load needs a new presentation, and it is what destroy or the destructor takes
 * down.
 */
#include <mivo/sandbox/adnetworks/admob/SandboxBannerView.h>

#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>
#include <mivo/sandbox/adnetworks/admob/AdmobText.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

SandboxBannerView::~SandboxBannerView() {
    // Null when no banner was ever shown, or when destroy has already moved the run out.
    if (!m_onScreen) return;
    if (auto c = core()) c->takeDown(m_onScreen);
}

void SandboxBannerView::loadAd(const AdRequest& request) {
    record("loadAd", {text::request(request)});
    if (!beginLoad()) return;
    scheduleAnswer([this](bool filled, const UnitBehaviour& b) {
        {
            std::lock_guard lock(m_mutex);
            m_loading = false;
            if (filled && !m_destroyed) m_ready = true;
        }
        // A failed load leaves a banner that is already up where it is.
        if (!filled) {
            const AdErrorEventArgs e{b.errorCode, b.error};
            raise(m_onAdFailedToLoad, text::error("onAdFailedToLoad", e), e);
            return;
        }
        raise(m_onAdLoaded, "onAdLoaded()", EventArgs{});
        auto c = core();
        if (!c) return;
        // The loaded handler may have destroyed the view, so m_destroyed is checked again. The
        // lock is held through display, so destroy on another thread either comes first and
        // prevents the show, or finds the run in m_onScreen.
        std::lock_guard lock(m_mutex);
        // A banner already up shows the new ad in its place.
        if (m_destroyed || (m_onScreen && !m_onScreen->ended())) return;
        display(c->drawShow(unitId().value_or("")));
    });
}

void SandboxBannerView::display(const SandboxCore::ShowDraw& draw) {
    auto c = core();
    if (!c) return;
    // Only a note tells of this; onAdLoaded has already been raised, and the next filled load
    // tries again.
    if (draw.outcome == ShowOutcome::Failed) {
        note(label() + " failed to come on screen");
        return;
    }
    AdPresentation p = c->newPresentation(unitId().value_or(""), AdFormat::Banner);
    p.edge = m_position == AdPosition::Top ? ScreenEdge::Top : ScreenEdge::Bottom;
    p.width = m_size.width;
    p.height = m_size.height;
    p.testAd = SandboxAdmobSdk::isTestUnit(unitId());
    ShowHooks hooks;
    // Weak: the view holds its run, and a view its owner dropped takes itself down.
    std::weak_ptr<SandboxBannerView> weak = std::static_pointer_cast<SandboxBannerView>(shared_from_this());
    // Each raise checks for destruction itself: if the opening handler destroys the view, the
    // other two events are dropped.
    hooks.clicked = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->raise(self->m_onAdOpening, "onAdOpening()", EventArgs{});
        self->raise(self->m_onAdLeavingApplication, "onAdLeavingApplication()", EventArgs{});
        self->raise(self->m_onAdClosed, "onAdClosed()", EventArgs{});
    };
    m_onScreen = c->playBanner(std::move(p), draw, std::move(hooks), 0);
}

bool SandboxBannerView::isShowing() const {
    std::lock_guard lock(m_mutex);
    return m_onScreen && !m_onScreen->ended();
}

void SandboxBannerView::destroy() {
    record("destroy");
    if (!markDestroyed()) return;
    std::shared_ptr<PresentationRun> run;
    {
        std::lock_guard lock(m_mutex);
        // Moving the run out leaves m_onScreen null, so isShowing turns false and the destructor
        // does not take the run down again.
        run = std::move(m_onScreen);
    }
    m_onAdLoaded.clear();
    m_onAdFailedToLoad.clear();
    m_onAdOpening.clear();
    m_onAdClosed.clear();
    m_onAdLeavingApplication.clear();
    if (auto c = core()) c->takeDown(run);
}

}  // namespace Mivo::sandbox::adnetworks::admob
