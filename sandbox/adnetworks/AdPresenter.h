#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <mivo/Export.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class ScreenEdge { Top, Bottom, Middle };
enum class HorizontalAlign { Left, Center, Right };

MIVO_EXPORT const char* adFormatName(AdFormat format);
MIVO_EXPORT const char* screenEdgeName(ScreenEdge edge);
MIVO_EXPORT const char* horizontalAlignName(HorizontalAlign align);

// An ad that a sandbox network puts on screen.
struct MIVO_EXPORT AdPresentation {
    std::uint64_t id = 0;          // unique among every network's presentations
    std::string network;           // the ad source name: "TopOn", "Admob" or "Unity"
    std::string unitId;
    AdFormat format = AdFormat::Interstitial;
    // Banners: where on the screen they sit, and their size (0 when the
    // network leaves it to the screen; dp unless `sizeInPixels`).
    ScreenEdge edge = ScreenEdge::Bottom;
    HorizontalAlign align = HorizontalAlign::Center;
    int width = 0;
    int height = 0;
    bool sizeInPixels = false;
    bool closable = false;         // a banner with a close button
    // Full-screen ads: how long the player must watch before the ad counts as
    // watched to the end (a rewarded ad earns its reward only then).
    std::int64_t watchMs = 0;
    bool testAd = false;           // a test unit or test mode: draw a "Test ad" label
};

// Handed to the presenter with each presentation: what the player did.
// Thread-safe; calls after the presentation ended are ignored.
class MIVO_EXPORT AdPresentationControl {
public:
    virtual ~AdPresentationControl() = default;
    virtual void click() = 0;
    // The player closed the ad: a full-screen one, watched to the end or not; a
    // banner through its close button.
    virtual void close(bool watchedToEnd) = 0;
};

// Puts the sandbox networks' ads on screen. The engine's window implements it as
// overlays; without a window the headless presenter stands in. Both calls come
// from the network's delivery thread, which is a worker thread for TopOn and
// AdMob: an implementation posts to the main thread what it draws there.
class MIVO_EXPORT AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // True when a player sees the ad and reports through `control` (the network
    // then waits for the player); false when nobody is watching, and the network
    // plays the unit's configured outcome itself after its display time.
    virtual bool present(const AdPresentation& ad, std::shared_ptr<AdPresentationControl> control) = 0;
    // The ad is off the screen: it ended, or the network took it down.
    virtual void dismiss(std::uint64_t presentationId) = 0;
};

}  // namespace Mivo::sandbox::adnetworks
