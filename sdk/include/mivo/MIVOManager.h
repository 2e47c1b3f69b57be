#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <mivo/platform/core/Clock.h>
#include <mivo/platform/core/StepTask.h>
#include <mivo/platform/host/HostBridge.h>
#include <mivo/JsonField.h>
#include <mivo/advertisement/AdvertListener.h>
#include <mivo/advertisement/SceneObjectRef.h>

namespace Mivo {

namespace advertisement {
class AdvertManager;
class AdvertPlacement;
}

namespace testing {
void resetProcessState();
struct Access;
}

// The SDK's static facade, the one class a game talks to. All its state is static and
// lives for the whole process. The class is laid out in one section per concern, each
// with its own source file (MIVOManager_<Concern>.cpp):
//   Configuration MIVOManager_Config.cpp the global configuration in use and its values
//   Start-up      MIVOManager_Init.cpp   init: the run counter, the configuration, the ad manager
//   Ads           MIVOManager_Ads.cpp    the facade through which games load and show ads
//   Host SDK      MIVOManager_Host.cpp   the host SDK's class and the calls only it makes
//   Share         MIVOManager_Share.cpp  sharing a text and mailing through the host (the panels)
//   Levels        MIVOManager_Level.cpp  level start, success and failure; the level-end ad's pacing
//   Refresh       MIVOManager_Refresh.cpp newer configurations from the publisher's server
class MIVOManager {
public:
    MIVOManager() = default;

private:
    friend void testing::resetProcessState();
    friend struct testing::Access;

    static inline const std::string TAG = "MIVOManager adver";

    // ------------------------------------------------------------------ Configuration
public:
    // The member `tag` of the configuration in use, as text; absent when no configuration
    // has been read or the member is missing or null. Members that are not strings or
    // numbers come as their JSON text.
    static std::optional<std::string> getGBConfigString(const std::string& tag);
    static const std::optional<std::string>& channel() { return m_channel; }
    static bool ifDebug() { return m_ifDebug; }
    static bool ifLocal() { return m_ifLocal; }
    // Every fault that makes readGbConfig refuse a parsed configuration; empty when
    // it would be taken.
    static std::vector<std::string> checkGbConfig(const Json& config);

private:
    // Reads a configuration text into the fields. An absent or empty text changes
    // nothing. A text that is not a JSON object, or whose known members hold values of
    // the wrong kind, is refused whole with a line naming each fault: false, nothing
    // changed. True when the text was taken.
    static bool readGbConfig(const std::optional<std::string>& cfgString);

    static inline std::optional<std::string> m_appname = std::string();
    static inline std::optional<std::string> m_appdesc = std::string();
    static inline std::optional<std::string> m_channel = std::string();
    static inline bool m_ifDebug = false;
    static inline bool m_ifLocal = false;
    static inline bool m_ifInit = false;
    static inline std::optional<Json> m_gbcfgJson;

    // ------------------------------------------------------------------ Start-up
public:
    // Starts the SDK once per process: true when this call started it.
    static bool init();
    // Lets go of what init built, in reverse: the ad manager with its placements and
    // controllers, the configurations and texts read, the keys remembered, the host
    // classes. The next init starts as a new app start would (the stored preferences stay).
    // An app calls it as it ends; QA tools call it to start again within one process.
    static void shutdown();

private:
    static inline advertisement::AdvertManager* m_adManager = nullptr;

    // ------------------------------------------------------------------ Ads
public:
    using SceneObjectRef = advertisement::SceneObjectRef;
    using ListenerRef = std::weak_ptr<advertisement::AdvertListener>;

    // Before init every operation logs that the SDK is not started and returns false.
    static bool isLoadAdvertment(const std::optional<std::string>& placementname);
    // The first family looks the listener up on the scene object: its component that
    // is an AdvertListener, or none.
    static bool loadAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject);
    static bool loadAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject,
                               const ListenerRef& listener);
    static bool showAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject);
    static bool showAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject,
                               const ListenerRef& listener);
    static bool showOrLoadAdvertment(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject);
    static bool showOrLoadAdvertment(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject,
                                     const ListenerRef& listener);
    static bool loadAdvertmentIfNot(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject);
    static bool loadAdvertmentIfNot(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject,
                                    const ListenerRef& listener);
    // The placement name in a callback parameter: the text before the first "|".
    static std::optional<std::string> getPlacementByCallbackParam(const std::optional<std::string>& param);

private:
    static ListenerRef listenerOf(const SceneObjectRef& sceneObject);
    // The placement of that name, or null with the line "can not find placement name ...".
    static std::shared_ptr<advertisement::AdvertPlacement> findPlacement(const std::optional<std::string>& name);
    static bool started(const char* operation, const std::optional<std::string>& placement);

    // ------------------------------------------------------------------ Host SDK
public:
    // The host SDK's class, found on first use and kept for the life of the process.
    static Mivo::platform::host::HostClass& AJClass();
    // Hands the run count to the host's "setAppRunCount"; nothing else, no log line.
    static void setAppRunCount(int appRunCount);
    // Asks the host to quit ("Quit"), naming the scene object that asks; nothing else.
    static void CallQuit(const std::optional<std::string>& objectName);

private:
    static inline const std::string javaClassName = "com.quillo.tarvel.QLOInterfManager";
    static inline std::shared_ptr<Mivo::platform::host::HostClass> m_AJClass;

    // ------------------------------------------------------------------ Share
public:
    // Asks the host to offer the text for sharing ("shareString"), after the line
    // "shareString subject <subject> body <body>". Absent parts go to the host as null
    // and into the line as empty text. Nothing comes back.
    static void shareString(const std::optional<std::string>& shareSubject,
                            const std::optional<std::string>& shareBody);
    // Asks the host for a mail to `address` ("mailString"), after the line
    // "mailString subject <subject> body <body>"; the address stays out of the log.
    static void mailString(const std::optional<std::string>& address, const std::optional<std::string>& subject,
                           const std::optional<std::string>& body);

    // ------------------------------------------------------------------ Levels
public:
    // Before init every operation of this section logs that the SDK is not started and
    // does nothing else (no report, no timing, no countdown, no parameters collected).

    // The placement of the level-end interstitial that level ends try to show.
    static inline const std::string AD_LEVELEND_INTERTISITIAL = "levelend_it";

    // Times the level, preloads the level-end interstitial and reports the start. An
    // absent level stands for the decimal text of levelNum.
    static void levelStart(const SceneObjectRef& sceneObject, const std::optional<std::string>& level, int levelNum,
                           const std::optional<std::string>& user_level);
    // Reports the end of a level (an absent level or a negative levelNum both mean the
    // level last started; an absent duration is measured from its start) and, with
    // ifShowAd, let the pacing decide whether the level-end interstitial shows.
    static void levelSuccess(const SceneObjectRef& sceneObject, const std::optional<std::string>& level, int levelNum,
                             const std::optional<std::string>& duration, const std::optional<std::string>& user_level,
                             bool ifShowAd);
    static void levelFailure(const SceneObjectRef& sceneObject, const std::optional<std::string>& level, int levelNum,
                             const std::optional<std::string>& duration, const std::optional<std::string>& user_level,
                             bool ifShowAd);
    // One paced try at the placement for the level end at `level` (negative: the level
    // last started): the lowest level, the stored countdown of eligible level ends and
    // the cooling time since the last show decide. True when it was shown.
    static bool showOrLoadAdvertmentByParam(const std::optional<std::string>& placement,
                                            const SceneObjectRef& sceneObject, int level);
    // Records now as the placement's last show, for a placement whose cooling is tested.
    static void setAdvertShowCoolingTime(const std::optional<std::string>& placement);

    // For QA tools, read without deciding or collecting anything. A pacing parameter as
    // this run collected it (0 when missing or not an integer); absent before the first
    // pacing decision has collected them.
    static std::optional<int> collectedAdvertIntParam(const std::string& paramName);
    // The local time in ticks of the placement's last show: 0 once its cooling was
    // tested, before a show; absent while it never was.
    static std::optional<Mivo::platform::Ticks> advertLastShowTime(const std::string& placement);

private:
    static bool ifAdvertShowCooled(const std::string& placement);
    static std::string getLevelDuration(const std::string& level);
    // Collects the configuration's pacing parameters, once per run.
    static void readAdvertParam();
    // A pacing parameter as an integer; 0 when it is missing or is not an integer.
    static int getAdvertIntParam(const std::string& paramName);
    static int getAdvertParamLowestLevel(const std::string& placement);
    static int getAdvertParamLevelInterval(const std::string& placement);
    static int getAdvertParamLevelCoolingTime(const std::string& placement);
    // The common body of levelSuccess and levelFailure.
    static void levelEnd(const char* operation, const char* logWord, const std::string& status, const char* eventSuffix,
                         const SceneObjectRef& sceneObject, std::optional<std::string> level, int levelNum,
                         std::optional<std::string> duration, const std::optional<std::string>& user_level,
                         bool ifShowAd);
    // False, with a line, before init: nothing of a level or of the pacing may run
    // before the configuration that paces it was read.
    static bool levelReady(const char* operation, const std::string& what);

    static inline const std::string ADVERTPARAM_PREFIX = "advertparam";
    static inline const std::string ADVERTPARAM_LL_SUFFIX = "lowerlevel";
    static inline const std::string ADVERTPARAM_LI_SUFFIX = "levelinterval";
    static inline const std::string ADVERTPARAM_LCT_SUFFIX = "levelcoolingtime";

    // Every "advertparam..." member of the configuration, as text; made on first use.
    static inline std::optional<std::map<std::string, std::string>> m_advertParam;
    // The local time of each placement's last show in ticks; 0 once tested, before a show.
    static inline std::optional<std::map<std::string, Mivo::platform::Ticks>> m_advertCoolingTimeTable;
    // When each level was last started, local time in ticks.
    static inline std::optional<std::map<std::string, Mivo::platform::Ticks>> m_levelTimeDic;
    static inline int m_levelNum = 0;

    // ------------------------------------------------------------------ Refresh
public:
    // A step-wise task that asks the configuration server for the global configuration
    // with the device form, takes a new one (in use at once, stored under "gbconfig",
    // handed to the host's "setGBConfig"), then runs the advertisement configuration's
    // refresh with the channel then in use and waits for it. An answer that cannot be
    // taken (no answer, an HTTP error, an empty or unchanged body) changes nothing and
    // the advertisement refresh still runs; a body that is refused ends the task.
    static std::shared_ptr<Mivo::platform::StepTask> updateRemoteConfig();
};

}  // namespace Mivo
