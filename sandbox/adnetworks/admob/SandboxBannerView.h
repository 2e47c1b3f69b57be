#pragma once

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/BannerView.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/sandbox/adnetworks/admob/AdmobAdObject.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

// An AdMob banner view: it puts itself on screen, at its position, as soon as
// its ad has loaded. Its events come on the AdMob worker thread.
//
// As on AdMob, `opening` is the ad opening its overlay when the player taps the
// banner; `leaving application` and `closed` (the player is back) follow.
class MIVO_EXPORT SandboxBannerView final : public BannerView, public AdmobAdObject {
public:
    // A view its owner dropped without destroying it goes off the screen.
    ~SandboxBannerView() override;

    AdEvent<EventArgs>& onAdLoaded() override { return m_onAdLoaded; }
    AdEvent<AdErrorEventArgs>& onAdFailedToLoad() override { return m_onAdFailedToLoad; }
    AdEvent<EventArgs>& onAdOpening() override { return m_onAdOpening; }
    AdEvent<EventArgs>& onAdClosed() override { return m_onAdClosed; }
    AdEvent<EventArgs>& onAdLeavingApplication() override { return m_onAdLeavingApplication; }

    // Later onAdLoaded or onAdFailedToLoad; a filled banner comes on screen.
    void loadAd(const AdRequest& request) override;
    // Takes the banner off the screen and releases it (see AdmobAdObject).
    void destroy() override;

    AdSize size() const { return m_size; }
    AdPosition position() const { return m_position; }
    // Whether the banner is on screen now.
    bool isShowing() const;

private:
    friend class SandboxAdmobSdk;
    SandboxBannerView(std::weak_ptr<SandboxCore> core, std::optional<std::string> unitId, std::string label, AdSize size,
               AdPosition position)
        : AdmobAdObject(std::move(core), std::move(unitId), std::move(label)), m_size(size), m_position(position) {}
    void display(const SandboxCore::ShowDraw& draw);

    AdSize m_size;
    AdPosition m_position;
    std::shared_ptr<PresentationRun> m_onScreen;
    AdEvent<EventArgs> m_onAdLoaded;
    AdEvent<AdErrorEventArgs> m_onAdFailedToLoad;
    AdEvent<EventArgs> m_onAdOpening;
    AdEvent<EventArgs> m_onAdClosed;
    AdEvent<EventArgs> m_onAdLeavingApplication;
};

}  // namespace Mivo::sandbox::adnetworks::admob
