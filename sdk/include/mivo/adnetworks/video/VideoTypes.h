#pragma once

#include <functional>
#include <string>

#include <mivo/Export.h>

// The plain records of the video network's client: show results, banner
// positions and the banner's option records.
namespace Mivo::adnetworks::video {

// How a full-screen show ended.
enum class ShowResult { Failed, Skipped, Finished };

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

MIVO_EXPORT const char* showResultName(ShowResult result);
MIVO_EXPORT const char* bannerPositionName(BannerPosition position);

// Goes with a banner load: the load's answer.
struct MIVO_EXPORT BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

// Goes with a banner show: what the shown banner does. A callback left empty is not called.
struct MIVO_EXPORT BannerOptions {
    std::function<void()> clickCallback;
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
};

}  // namespace Mivo::adnetworks::video
