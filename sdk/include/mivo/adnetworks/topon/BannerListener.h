#pragma once

#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>

namespace Mivo::adnetworks::topon {

// Hears the banner client. Called on the client's worker thread, never the main
// thread: an implementation posts to the main thread what it does there. A
// listener that can go away clears itself from the client before it does.
class MIVO_EXPORT BannerListener {
public:
    virtual ~BannerListener() = default;
    virtual void onBannerLoaded(const std::string& unitId) = 0;
    virtual void onBannerLoadFailed(const std::string& unitId, const std::string& code, const std::string& message) = 0;
    virtual void onBannerImpression(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onBannerClicked(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onBannerAutoRefreshed(const std::string& unitId, const AdInfo& info) = 0;
    virtual void onBannerAutoRefreshFailed(const std::string& unitId, const std::string& code,
                                           const std::string& message) = 0;
    virtual void onBannerClosed(const std::string& unitId) = 0;
    virtual void onBannerCloseButtonTapped(const std::string& unitId, const AdInfo& info) = 0;
};

}  // namespace Mivo::adnetworks::topon
