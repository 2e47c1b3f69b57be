#pragma once

#include <string>

#include <mivo/Export.h>

namespace Mivo::advertisement {

// An advertisement listener with one text per event, offered to games; nothing
// in the SDK calls it.
class MIVO_EXPORT MIVOAdvertListener {
public:
    virtual ~MIVOAdvertListener() = default;
    virtual void onAdLoaded(const std::string& param) = 0;
    virtual void onAdShowed(const std::string& param) = 0;
    virtual void onAdClicked(const std::string& param) = 0;
    virtual void onAdRewarded(const std::string& param) = 0;
    virtual void onAdError(const std::string& param) = 0;
    virtual void onAdFinished(const std::string& param) = 0;
};

}  // namespace Mivo::advertisement
