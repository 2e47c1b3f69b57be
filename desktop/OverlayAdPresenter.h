#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/AdPresenter.h>
#include <mivo/sandbox/adnetworks/SandboxClock.h>
#include <mivo/platform/core/MainThreadQueue.h>
#include <mivo/platform/core/OverlayHost.h>

namespace Mivo::desktop {

using sandbox::adnetworks::AdPresentation;
using sandbox::adnetworks::AdPresentationControl;
using sandbox::adnetworks::AdPresenter;
using sandbox::adnetworks::SandboxClock;
using platform::MainThreadQueue;
using platform::OverlayContent;
using platform::OverlayHost;
using platform::OverlayId;

// Puts the sandbox networks' ads on the engine's overlays (services().overlays):
// a banner as a strip at its edge, a full-screen ad as an overlay with an "Ad"
// card, the network's name and a close button. The networks call in from their
// delivery threads; everything drawn is done on the main thread, through the
// main-thread queue.
//
// The player's close tells the network whether the ad was watched to the end:
// the ad counts its watch time down on the networks' clock, and a rewarded ad
// earns its reward only when closed after the countdown ("Reward in 3 s"). Closing earlier
// skips it, and a rewarded ad closed early leaves a notice that no reward comes, a strip at
// the top for `kNoRewardNoticeMs`.
//
// Watched (a window with a player in front of it) the network waits for the
// player. Not watched (headless) the overlays are drawn all the same, but the
// network plays the unit's configured outcome and takes them down itself.
class MIVO_EXPORT OverlayAdPresenter final : public AdPresenter {
public:
    struct Options {
        bool watched = true;
        std::shared_ptr<SandboxClock> clock;         // the networks' clock (default: a steady one)
        std::shared_ptr<MainThreadQueue> mainQueue;  // default: the wired main-thread queue
    };

    static constexpr std::int64_t kNoRewardNoticeMs = 3000;
    static inline const std::string kNoRewardTitle = "No reward";
    static inline const std::string kNoRewardBody = "The video was closed before its end";

    explicit OverlayAdPresenter(Options options);

    // Any thread.
    bool present(const AdPresentation& ad, std::shared_ptr<AdPresentationControl> control) override;
    void dismiss(std::uint64_t presentationId) override;

    // Main thread, once per frame: the countdowns.
    void update();

    // Main thread: the overlay that shows a presentation now, 0 when none does.
    OverlayId overlayOf(std::uint64_t presentationId) const;

    // What an ad's overlay says: its kind, texts and (full-screen) the countdown
    // after `elapsedMs` on screen.
    static OverlayContent contentFor(const AdPresentation& ad);
    static std::string fullScreenBody(const AdPresentation& ad, std::int64_t elapsedMs);

private:
    struct Shown {
        std::shared_ptr<OverlayHost> host;
        OverlayId overlay = 0;
        AdPresentation ad;
        std::int64_t sinceMs = 0;
        std::string body;
    };
    // Main thread only; posted work holds it weakly.
    struct Notice {
        std::shared_ptr<OverlayHost> host;
        OverlayId overlay = 0;
        std::int64_t untilMs = 0;
    };
    struct State {
        std::map<std::uint64_t, Shown> shown;
        std::vector<Notice> notices;
    };

    const bool m_watched;
    std::shared_ptr<SandboxClock> m_clock;
    std::shared_ptr<MainThreadQueue> m_mainQueue;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace Mivo::desktop
