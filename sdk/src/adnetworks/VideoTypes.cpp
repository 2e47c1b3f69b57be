/*
 * Turns show results and banner positions into fixed text names; the returned pointers refer to
 * string literals, so they stay valid and must not be freed.
 */
#include <mivo/adnetworks/video/VideoTypes.h>

namespace Mivo::adnetworks::video {

const char* showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "failed";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Finished: return "finished";
    }
    // Reached when the value matches no case, such as one cast from an integer.
    return "finished";
}

const char* bannerPositionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft: return "top-left";
        case BannerPosition::TopCenter: return "top-center";
        case BannerPosition::TopRight: return "top-right";
        case BannerPosition::BottomLeft: return "bottom-left";
        case BannerPosition::BottomCenter: return "bottom-center";
        case BannerPosition::BottomRight: return "bottom-right";
        case BannerPosition::Center: return "center";
    }
    // An unmatched position shares its name with BottomCenter.
    return "bottom-center";
}

}  // namespace Mivo::adnetworks::video
