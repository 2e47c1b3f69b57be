#pragma once

#include <map>
#include <string>
#include <tuple>
#include <variant>

#include <mivo/Export.h>

// The plain records the TopOn client passes: banner sizes, request extras, banner
// positions and the info record of its callbacks.
namespace Mivo::adnetworks::topon {

// A banner size for the banner extras; `usesPixel` marks the sizes as pixels (not dp).
struct MIVO_EXPORT BannerSize {
    int width = 0;
    int height = 0;
    bool usesPixel = false;
    bool operator==(const BannerSize& o) const { return std::tie(width, height, usesPixel) == std::tie(o.width, o.height, o.usesPixel); }
    bool operator!=(const BannerSize& o) const { return !(*this == o); }
};

using ExtraValue = std::variant<std::string, BannerSize>;
// The extras of a banner load: text keys to values.
using BannerExtras = std::map<std::string, ExtraValue>;
// The extras of an interstitial or rewarded-video load: text keys to texts.
using Extras = std::map<std::string, std::string>;

// The key of the banner extras under which a banner size is given as a size record.
inline constexpr const char* kBannerAdSizeExtraKey = "banner_ad_size";

enum class BannerPosition { TopCenter, BottomCenter };

// The info record of a callback: which ad it concerns. The ad code need not read it.
struct MIVO_EXPORT AdInfo {
    std::string unitId;
    std::string format;        // "banner", "interstitial" or "rewarded"
    std::string showId;        // the presentation, once the ad is on screen
    std::string networkName = "sandbox";
    bool operator==(const AdInfo& o) const { return std::tie(unitId, format, showId, networkName) == std::tie(o.unitId, o.format, o.showId, o.networkName); }
    bool operator!=(const AdInfo& o) const { return !(*this == o); }
};

}  // namespace Mivo::adnetworks::topon
