#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/BannerListener.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>

namespace Mivo::adnetworks::topon {

// TopOn's one banner client, shared by everything that shows TopOn banners. Its
// callbacks reach the one listener set last, on the client's worker thread.
class MIVO_EXPORT BannerClient {
public:
    virtual ~BannerClient() = default;

    // Replaces the listener; once this returns the one before is not called again.
    virtual void setListener(BannerListener* listener) = 0;
    // Clears the listener when it is still `listener` (for a listener that goes away).
    virtual void clearListener(const BannerListener* listener) = 0;
    // Later exactly one of onBannerLoaded or onBannerLoadFailed.
    virtual void loadBannerAd(const std::optional<std::string>& placementId, const BannerExtras& extras) = 0;
    // Puts the loaded banner up at that edge, centred; nothing happens when none is loaded.
    virtual void showBannerAd(const std::optional<std::string>& placementId, BannerPosition position) = 0;
    // Takes the banner off the screen and drops it.
    virtual void removeBannerAd(const std::optional<std::string>& placementId) = 0;
};

}  // namespace Mivo::adnetworks::topon
