#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/JsonField.h>
#include "advertisement/AdvertBaseController.h"

namespace Mivo::advertisement {

// Makes the controller of one ad unit: the class is chosen by the network's source
// name (exact) and the placement's ad type (Banner 2; Interstitial 3 and FullVideo 6;
// RewardVideo 5).
class AdvertControllerFactory {
public:
    enum class Outcome { Made, UnknownSource, UnknownType };
    struct Result {
        Outcome outcome = Outcome::UnknownSource;
        std::unique_ptr<AdvertBaseController> controller;
    };

    static Result make(const std::string& source, int type, const Json& cfgObj,
                       const std::optional<std::string>& appName, const std::optional<std::string>& appDesc,
                       bool ifDebug);
};

}  // namespace Mivo::advertisement
