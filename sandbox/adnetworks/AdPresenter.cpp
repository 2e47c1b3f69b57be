/*
 * Gives fixed lower-case names to the ad format, screen edge and alignment enums. A value outside
 * an enum falls past its switch to "interstitial", "bottom" or "center", matching the defaults in
 * AdPresentation. The names are string literals, so callers never free them.
 */
#include <mivo/sandbox/adnetworks/AdPresenter.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "interstitial";
}

const char* screenEdgeName(ScreenEdge edge) {
    switch (edge) {
        case ScreenEdge::Top: return "top";
        case ScreenEdge::Bottom: return "bottom";
        case ScreenEdge::Middle: return "middle";
    }
    return "bottom";
}

const char* horizontalAlignName(HorizontalAlign align) {
    switch (align) {
        case HorizontalAlign::Left: return "left";
        case HorizontalAlign::Center: return "center";
        case HorizontalAlign::Right: return "right";
    }
    return "center";
}

}  // namespace Mivo::sandbox::adnetworks
