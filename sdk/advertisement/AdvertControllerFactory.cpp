/*
 * Sorts an ad source's name into one of two outcomes. Neither comes with a controller, so a caller
 * has to read the outcome before it touches the pointer.
 */
#include "sdk/advertisement/AdvertControllerFactory.h"

#include "sdk/advertisement/AdvertManager.h"

namespace Mivo::advertisement {

AdvertControllerFactory::Result AdvertControllerFactory::make(const std::string& source, int type,
                                                              const Json& cfgObj,
                                                              const std::optional<std::string>& appName,
                                                              const std::optional<std::string>& appDesc,
                                                              bool ifDebug) {
    (void)type;
    (void)cfgObj;
    (void)appName;
    (void)appDesc;
    (void)ifDebug;
    // The network controllers register here as they are built.
    if (source == AdvertManager::ADSOURCE_TOPON || source == AdvertManager::ADSOURCE_ADMOB ||
        source == AdvertManager::ADSOURCE_UNITY)
        return {Outcome::UnknownType, nullptr};
    // The match is exact, letter case included: "TopOn" gives UnknownType, while "topon", "GDT"
    // and "vivo" all end here.
    return {Outcome::UnknownSource, nullptr};
}

}  // namespace Mivo::advertisement
