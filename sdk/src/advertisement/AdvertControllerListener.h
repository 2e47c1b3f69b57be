#pragma once

#include <optional>
#include <string>

namespace Mivo::advertisement {

class AdvertBaseController;

// Hears one controller: implemented by the placement that owns it, and called
// only by the controller base, on the main thread.
class AdvertControllerListener {
public:
    virtual ~AdvertControllerListener() = default;
    virtual void onAdLoaded(AdvertBaseController* controller) = 0;
    virtual void onAdShowed(AdvertBaseController* controller) = 0;
    virtual void onAdClicked(AdvertBaseController* controller) = 0;
    virtual void onAdRewarded(AdvertBaseController* controller, const std::optional<std::string>& message) = 0;
    virtual void onAdError(AdvertBaseController* controller, const std::optional<std::string>& error) = 0;
    virtual void onAdFinish(AdvertBaseController* controller) = 0;
};

}  // namespace Mivo::advertisement
