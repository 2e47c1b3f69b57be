#pragma once

#include <string>

namespace Mivo::advertisement {

// The single owner of the advertisement layer: the ad networks' registry and the
// placements by name. This section holds its shared constants and the conversions
// between the ad type and play model and their text forms.
class AdvertManager {
public:
    static constexpr int ADTYPE_SPLASH = 1;
    static constexpr int ADTYPE_BANNER = 2;
    static constexpr int ADTYPE_INTERSTITIAL = 3;
    static constexpr int ADTYPE_REWARDVIDEO = 5;
    static constexpr int ADTYPE_FULLVIDEO = 6;

    static inline const std::string ADSOURCE_VIVO = "vivo";
    static inline const std::string ADSOURCE_GDT = "GDT";
    static inline const std::string ADSOURCE_TT = "TT";
    static inline const std::string ADSOURCE_ADMOB = "Admob";
    static inline const std::string ADSOURCE_UNITY = "Unity";
    static inline const std::string ADSOURCE_TOPON = "TopOn";

    static inline const std::string ADAPPID = "appid";

    static inline const std::string ADPOSITION_DEFSPLASH = "splash_position";
    static inline const std::string ADPOSITION_DEFSETUPBANNER = "setupbanner_position";
    static inline const std::string ADPOSITION_DEFSETUPRETINTERSTITIAL = "setupinterstitial_position";
    static constexpr int ADLAUNCHTIME_DEFSPLASH = 1;
    static constexpr int ADLAUNCHTIME_DEFSETUPBANNER = 1;
    static constexpr int ADLAUNCHTIME_DEFSETUPRETINTERSTITIAL = 1;

    // "Splash", "Banner", "Interstitial", "UnknowType", "RewardVideo", "FullVideo" for
    // 1 to 6; "UnknowType" for every other value.
    static std::string getAdTtypeString(int adtype);

private:
    // The configuration's "type" text to an ad type: Splash (1) for every unknown text.
    static int getPlaceTypeByConfig(const std::string& type);
    // The configuration's "playModel" text to a play model: Priority (0) for every unknown text.
    static int getPlayModelByConfig(const std::string& model);

    static inline const std::string TAG = "AdvertManager";
    static inline const std::string LOCALPATHNAME = "Mivo/";

    static inline const std::string CFG_TAG_VENDORLIST = "vendorList";
    static inline const std::string CFG_TAG_APPID = "appid";
    static inline const std::string CFG_TAG_NAME = "name";
    static inline const std::string CFG_TAG_TYPE = "type";
    static inline const std::string CFG_TAG_NOTINIT = "notinit";
    static inline const std::string CFG_TAG_PLACEMENTLIST = "placeList";
    static inline const std::string CFG_TAG_PLACEMENTPLAYMODEL = "playModel";
    static inline const std::string CFG_TAG_PLACEMENTLAUNCHTIME = "launchTime";
    static inline const std::string CFG_TAG_PLACEMENTIFSHOW = "show";
    static inline const std::string CFG_TAG_ADLIST = "adList";
    static inline const std::string CFG_TAG_ADSOURCE = "source";

    static inline const std::string PERMISSION_READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";
    static inline const std::string PERMISSION_WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

    friend struct AdvertManagerAccess;
};

}  // namespace Mivo::advertisement
