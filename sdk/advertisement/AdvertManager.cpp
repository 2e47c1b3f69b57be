/*
 * Converts ad types to display text, and configuration text to ad types and play models, by exact,
 * case-sensitive comparison with no failure result.
 */
#include "sdk/advertisement/AdvertManager.h"

namespace Mivo::advertisement {

std::string AdvertManager::getAdTtypeString(int adtype) {
    switch (adtype) {
        case ADTYPE_SPLASH: return "Splash";
        case ADTYPE_BANNER: return "Banner";
        case ADTYPE_INTERSTITIAL: return "Interstitial";
        case ADTYPE_REWARDVIDEO: return "RewardVideo";
        case ADTYPE_FULLVIDEO: return "FullVideo";
        default: return "UnknowType";
    }
}

int AdvertManager::getPlaceTypeByConfig(const std::string& type) {
    if (type == "Banner") return ADTYPE_BANNER;
    if (type == "Interstitial") return ADTYPE_INTERSTITIAL;
    if (type == "RewardVideo") return ADTYPE_REWARDVIDEO;
    if (type == "FullVideo") return ADTYPE_FULLVIDEO;
    // "Splash" itself also lands here, so a misspelt "banner" cannot be told from it: both give 1.
    return ADTYPE_SPLASH;
}

int AdvertManager::getPlayModelByConfig(const std::string& model) {
    if (model == "Rotate") return 1;
    if (model == "Random") return 2;
    return 0;
}

}  // namespace Mivo::advertisement
