#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>

namespace Mivo::advertisement {

// One unit's failure as its network reported it.
struct AdvertFailure {
    std::string network;                 // the unit's source: "TopOn", "Admob" or "Unity"
    std::optional<std::string> unitId;   // the unit id the network was asked for (the test id in debug mode)
    std::optional<std::string> message;  // the network's error text, unchanged
};

// Optional, beside AdvertListener: a listener handed to the SDK that also implements this
// interface is told when a unit of its placement fails to load or to show, with the
// network, the unit id and the message. AdvertListener::onAdError is never called for
// these (a placement keeps its other units: one unit's failure need not be the slot's).
// Called on the main thread, after the placement's own line, once per failing unit.
class MIVO_EXPORT AdvertFailureListener {
public:
    virtual ~AdvertFailureListener() = default;
    virtual void onAdLoadFailed(int type, const std::string& position, const AdvertFailure& failure) = 0;
    virtual void onAdShowFailed(int type, const std::string& position, const AdvertFailure& failure) = 0;
};

}  // namespace Mivo::advertisement
