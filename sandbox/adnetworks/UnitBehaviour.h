#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <mivo/Export.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// A span of milliseconds; a value is drawn uniformly from [min, max].
struct MIVO_EXPORT MsRange {
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool operator==(const MsRange& o) const { return std::tie(min, max) == std::tie(o.min, o.max); }
    bool operator!=(const MsRange& o) const { return !(*this == o); }
};

// How a show that comes up ends, when nobody is watching (headless):
// watched to the end and closed, closed before the end, or never shown.
enum class ShowOutcome { Completed, Skipped, Failed };

MIVO_EXPORT const char* showOutcomeName(ShowOutcome outcome);

// Relative weights of the three outcomes; a show draws one of them.
struct MIVO_EXPORT OutcomeWeights {
    int completed = 1;
    int skipped = 0;
    int failed = 0;
    bool operator==(const OutcomeWeights& o) const { return std::tie(completed, skipped, failed) == std::tie(o.completed, o.skipped, o.failed); }
    bool operator!=(const OutcomeWeights& o) const { return !(*this == o); }
};

// What a sandbox network does for one unit id. Every chance and span is drawn
// from the unit's own seeded stream, so a run with the same calls repeats.
struct MIVO_EXPORT UnitBehaviour {
    double fill = 1.0;                   // chance that a load fills
    int errorCode = 3;                   // given with a load that does not fill
    std::string error = "No fill";
    MsRange latencyMs{500, 500};         // from the load call to its answer
    MsRange displayMs{3000, 3000};       // how long a shown ad stays up before it ends by itself
    OutcomeWeights outcome;              // how a show ends
    double click = 0.0;                  // chance that a shown ad is clicked
    int showErrorCode = 1;               // given with a show that fails
    std::string showError = "Ad failed to show";
    std::int64_t refreshMs = 0;          // banners on screen refresh this often; 0: never
    std::int64_t retryMs = 30000;        // a placement that found no fill tries again after this; 0: never
    bool video = false;                  // an interstitial that plays a video (video callbacks)
    // The video network's placement rewards the viewer (a setting on the network's side, which
    // its client never says): shown as a rewarded video. Absent: a placement whose id begins
    // with "rewarded" does.
    std::optional<bool> rewarded;
    std::string rewardType = "coins";
    int rewardAmount = 1;

    bool operator==(const UnitBehaviour& o) const { return std::tie(fill, errorCode, error, latencyMs, displayMs, outcome, click, showErrorCode, showError, refreshMs, retryMs, video, rewardType, rewardAmount) == std::tie(o.fill, o.errorCode, o.error, o.latencyMs, o.displayMs, o.outcome, o.click, o.showErrorCode, o.showError, o.refreshMs, o.retryMs, o.video, o.rewardType, o.rewardAmount); }
    bool operator!=(const UnitBehaviour& o) const { return !(*this == o); }
};

}  // namespace Mivo::sandbox::adnetworks
