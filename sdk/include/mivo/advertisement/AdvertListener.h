#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>

namespace Mivo::advertisement {

// Hears a placement, by its ad type and its name: what a game passes in when it
// loads or shows advertisements. Called on the main thread.
class MIVO_EXPORT AdvertListener {
public:
    virtual ~AdvertListener() = default;
    virtual void onAdLoaded(int type, const std::string& position) = 0;
    virtual void onAdShowed(int type, const std::string& position) = 0;
    virtual void onAdClicked(int type, const std::string& position) = 0;
    virtual void onAdRewarded(int type, const std::string& position) = 0;
    virtual void onAdError(int type, const std::string& position, const std::optional<std::string>& error) = 0;
    virtual void onAdFinished(int type, const std::string& position) = 0;
};

}  // namespace Mivo::advertisement
