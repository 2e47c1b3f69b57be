/*
 * Builds the controller for a source and ad type read at run time. make picks the network by its
 * source name and hands that network's three classes to makeFor, which picks one by type. The
 * result pairs an outcome with the new controller, and the pointer is null unless the outcome is
 * Made. Supporting another network takes one more branch in make.
 */
#include "advertisement/AdvertControllerFactory.h"

#include "advertisement/AdvertManager.h"
#include "advertisement/admob/AdvertAdmobBannerController.h"
#include "advertisement/admob/AdvertAdmobInterstitialController.h"
#include "advertisement/admob/AdvertAdmobRewardedVideoController.h"
#include "advertisement/topon/AdvertTopOnBannerController.h"
#include "advertisement/topon/AdvertTopOnInterstitialController.h"
#include "advertisement/topon/AdvertTopOnRewardedVideoController.h"
#include "advertisement/video/AdvertUnityBannerController.h"
#include "advertisement/video/AdvertUnityInterstitialController.h"
#include "advertisement/video/AdvertUnityRewardedVideoController.h"

namespace Mivo::advertisement {
namespace {

// One network's three controller classes, by the kind of ad they serve.
template <class Banner, class Interstitial, class Rewarded>
AdvertControllerFactory::Result makeFor(int type, const Json& cfgObj, const std::optional<std::string>& appName,
                                        const std::optional<std::string>& appDesc, bool ifDebug) {
    using Outcome = AdvertControllerFactory::Outcome;
    // The type is a plain int, so any number can arrive here. The template parameters are
    // positional: swapping two classes in a call would still compile if their constructors match,
    // and would serve the wrong kind of ad.
    switch (type) {
        case AdvertManager::ADTYPE_BANNER:
            return {Outcome::Made, std::make_unique<Banner>(cfgObj, appName, appDesc, ifDebug)};
        case AdvertManager::ADTYPE_INTERSTITIAL:
        // Full-screen video has no class of its own and shares the interstitial controller, which
        // receives the same settings and is not told which of the two types was asked for.
        case AdvertManager::ADTYPE_FULLVIDEO:
            return {Outcome::Made, std::make_unique<Interstitial>(cfgObj, appName, appDesc, ifDebug)};
        case AdvertManager::ADTYPE_REWARDVIDEO:
            return {Outcome::Made, std::make_unique<Rewarded>(cfgObj, appName, appDesc, ifDebug)};
        // Splash ends up here too, as no case covers it.
        default: return {Outcome::UnknownType, nullptr};
    }
}

}  // namespace

AdvertControllerFactory::Result AdvertControllerFactory::make(const std::string& source, int type,
                                                              const Json& cfgObj,
                                                              const std::optional<std::string>& appName,
                                                              const std::optional<std::string>& appDesc,
                                                              bool ifDebug) {
    // Names must match exactly, including case. The source is settled before the type, so when
    // both are unknown the outcome is UnknownSource.
    if (source == AdvertManager::ADSOURCE_TOPON)
        return makeFor<AdvertTopOnBannerController, AdvertTopOnInterstitialController,
                       AdvertTopOnRewardedVideoController>(type, cfgObj, appName, appDesc, ifDebug);
    if (source == AdvertManager::ADSOURCE_ADMOB)
        return makeFor<AdvertAdmobBannerController, AdvertAdmobInterstitialController,
                       AdvertAdmobRewardedVideoController>(type, cfgObj, appName, appDesc, ifDebug);
    if (source == AdvertManager::ADSOURCE_UNITY)
        return makeFor<AdvertUnityBannerController, AdvertUnityInterstitialController,
                       AdvertUnityRewardedVideoController>(type, cfgObj, appName, appDesc, ifDebug);
    return {Outcome::UnknownSource, nullptr};
}

}  // namespace Mivo::advertisement
