#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <mivo/JsonField.h>
#include <mivo/advertisement/SceneObjectRef.h>
#include "manager/StateOwners.h"

namespace Mivo::platform {
class StepTask;
}

namespace Mivo {
class MIVOManager;
}

namespace Mivo::testing {
struct Access;
}  // namespace Mivo::testing

namespace Mivo::advertisement {

class AdvertPlacement;
class AdvertListener;

// The single owner of the advertisement layer: the ad networks' registry and the
// placements by name, built from the advertisement configuration. One instance per
// process, made by getInstance. Main thread only, but for the lock that makes it.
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

    // Makes the instance on the first call, takes a given app name and description,
    // then reads the configuration (the stored copy "adconfig", else the asset
    // "adcfg.json") and applies it.
    static AdvertManager* getInstance(const std::optional<std::string>& appName,
                                      const std::optional<std::string>& appDesc, bool ifDebug);
    // The instance, or null with the line "getInstance return null".
    static AdvertManager* Instance();

    virtual ~AdvertManager();
    AdvertManager(const AdvertManager&) = delete;
    AdvertManager& operator=(const AdvertManager&) = delete;

    virtual std::shared_ptr<AdvertPlacement> createPlacement(int type, const std::optional<std::string>& position,
                                                             int showType, int validLaunchTimes, bool ifShow);
    virtual std::shared_ptr<AdvertPlacement> getPlacement(const std::optional<std::string>& position);
    virtual std::optional<std::string> getAppId(const std::optional<std::string>& source);
    virtual const std::optional<std::string>& AppName() const { return m_appName; }
    virtual const std::optional<std::string>& AppDesc() const { return m_appDesc; }
    // Applies one configuration, checked whole first: false, with a line per fault,
    // when it is refused; the networks and placements are then as they were.
    virtual bool libInitByJConfig(const Json* config);

    // Read-only views for tools and tests.
    bool ifDebug() const { return m_ifDebug; }
    const std::filesystem::path& localPath() const { return m_localPath; }
    const std::map<std::string, std::optional<std::string>>& vendorList() const { return m_vendorList; }
    const std::map<std::string, std::shared_ptr<AdvertPlacement>>& placementList() const { return m_placementList; }
    bool hasBackupPlacements() const { return m_bkplacementList.has_value(); }
    // Every fault of a configuration, empty when it can be applied.
    static std::vector<std::string> checkConfig(const Json& config);

    // ---------------------------------------------------------------- Start-up sequences, permissions
    // Ready-made ads for the start of the app, each bound to a placement of a fixed name
    // (ADPOSITION_DEF...). Each Load... makes a step-wise task for the engine's task
    // runner and does nothing else; its first step asks the placement to load and show
    // once loaded, and offers what the placement answered (false when it refused); its
    // second step, a frame later, ends it. A missing placement ends it at once with a
    // line and no value. The outcome of the ad reaches the listener.
    using ListenerRef = std::weak_ptr<AdvertListener>;
    std::shared_ptr<Mivo::platform::StepTask> LoadAndShowSplash(const SceneObjectRef& sceneObject,
                                                          const ListenerRef& listener);
    std::shared_ptr<Mivo::platform::StepTask> LoadSetupBanner(const SceneObjectRef& sceneObject,
                                                        const ListenerRef& listener);
    std::shared_ptr<Mivo::platform::StepTask> LoadSetupInterstitial(const SceneObjectRef& sceneObject,
                                                              const ListenerRef& listener);
    // Closes whatever the placement's units show; false, with a line, when it is missing.
    virtual bool closeSplash();
    virtual bool CloseSetupBanner();
    // Adds to the list, once each, the Android permissions the source needs; nothing
    // before the app has run as often as the earliest placement allows ads.
    virtual void getNeededPermissionByAdSource(const std::optional<std::string>& source,
                                               std::vector<std::string>& permissionList);

    // ---------------------------------------------------------------- Refresh
    // A step-wise task that asks the configuration server for the advertisement
    // configuration of the channel with the device form and applies a new one with
    // libInitByJConfig, storing it under "adconfig" only when it was applied. No answer,
    // an HTTP error, an empty or unchanged body, or a body that is not a JSON object
    // change nothing.
    std::shared_ptr<Mivo::platform::StepTask> updateRemoteConfig(const std::optional<std::string>& channel);

private:
    // The smallest launch-time limit of the current placements; -1 when there are none.
    int MinValidLaunchtime() const;
    static void addNeededPermission(std::vector<std::string>& permissionList, const std::string& permission);

private:
    friend void Mivo::testing::resetProcessState();
    friend void Mivo::manager::release();  // shutdown
    friend struct Mivo::testing::Access;

    AdvertManager(const std::optional<std::string>& appName, const std::optional<std::string>& appDesc, bool ifDebug);

    void initVendorByAppID(const std::optional<std::string>& source, const std::optional<std::string>& appId,
                           bool notinit);
    void initVendor(const std::optional<std::string>& source,
                    const std::map<std::string, std::map<std::string, std::string>>& param);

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

    std::filesystem::path m_localPath;
    std::optional<std::string> m_appName;
    std::optional<std::string> m_appDesc;
    bool m_ifDebug;
    // Source to app id; a vendor listed without "appid" is registered with no value,
    // which getAppId (and so the controller factory) reports as not registered.
    std::map<std::string, std::optional<std::string>> m_vendorList;
    std::map<std::string, std::shared_ptr<AdvertPlacement>> m_placementList;
    std::optional<std::map<std::string, std::shared_ptr<AdvertPlacement>>> m_bkplacementList;

    static inline std::unique_ptr<AdvertManager> m_Instance;
    static inline std::mutex m_instanceLock;
};

}  // namespace Mivo::advertisement
