#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/video/VideoListener.h>
#include <mivo/adnetworks/video/VideoTypes.h>

namespace Mivo::adnetworks::video {

// The client SDK of the video network (ad source "Unity") as the ad code calls it.
// Once started it loads its placements on its own and tells every listener. It
// delivers everything on the main thread.
class MIVO_EXPORT VideoSdk {
public:
    static constexpr const char* kSourceName = "Unity";

    virtual ~VideoSdk() = default;

    virtual void initialize(const std::optional<std::string>& gameId, bool testMode) = 0;
    // True when the placement has an ad ready.
    virtual bool isReady(const std::optional<std::string>& placementId) = 0;
    // Plays the placement full screen: onStarted, then onFinished with the result.
    // A placement with nothing ready finishes at once with ShowResult::Failed.
    virtual void show(const std::optional<std::string>& placementId) = 0;
    // Every listener added hears every event; add-twice keeps one.
    virtual void addListener(VideoListener* listener) = 0;
    // Once removed, a listener is not called again, even later in the event being delivered.
    virtual void removeListener(VideoListener* listener) = 0;

    // A setting for every banner after it.
    virtual void bannerSetPosition(BannerPosition position) = 0;
    // Later the options' load or error callback.
    virtual void bannerLoad(const std::optional<std::string>& placementId, BannerLoadOptions options) = 0;
    // Puts the loaded banner up; the show callback follows. Nothing happens when none is loaded.
    virtual void bannerShow(const std::optional<std::string>& placementId, BannerOptions options) = 0;
    // Takes the banner down (its hide callback follows); `destroy` also drops the loaded banners.
    virtual void bannerHide(bool destroy) = 0;
};

}  // namespace Mivo::adnetworks::video
