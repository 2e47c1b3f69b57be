#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/core/StepTask.h>
#include <mivo/advertisement/AdvertFailureListener.h>
#include <mivo/advertisement/AdvertListener.h>
#include <mivo/advertisement/SceneObjectRef.h>

namespace Mivo::platform::host {
class HostClass;
}

namespace Mivo {

// The SDK's static facade, the one class a game talks to. Its state is process-wide and
// lives beside its sources, with the steps its flows share (manager/ManagerState.h). The
// class is laid out in one section per concern, each with its own source file
// (MIVOManager_<Concern>.cpp):
//   Configuration MIVOManager_Config.cpp the global configuration in use and its values
//   Start-up      MIVOManager_Init.cpp   init: the run counter, the configuration, the ad manager
//   Ads           MIVOManager_Ads.cpp    the facade through which games load and show ads
//   Host SDK      MIVOManager_Host.cpp   the host SDK's class and the calls only it makes
//   Share         MIVOManager_Share.cpp  sharing a text and mailing through the host (the panels)
//   Levels        MIVOManager_Level.cpp  level start, success and failure; the level-end ad's pacing
//   Refresh       MIVOManager_Refresh.cpp newer configurations from the publisher's server
class MIVO_EXPORT MIVOManager {
public:
    MIVOManager() = default;

    // ------------------------------------------------------------------ Configuration
public:
    // The member `tag` of the configuration in use, as text; absent when no configuration
    // has been read or the member is missing or null. Members that are not strings or
    // numbers come as their JSON text.
    static std::optional<std::string> getGBConfigString(const std::string& tag);
    static const std::optional<std::string>& channel();
    static bool ifDebug();
    static bool ifLocal();

    // ------------------------------------------------------------------ Start-up
public:
    // Starts the SDK once per process: true when this call started it. A second call
    // says that the SDK is already started and changes nothing. The thread that calls it
    // is the SDK's main thread.
    static bool init();
    // Lets go of what init built, in reverse: the ad manager with its placements and
    // controllers, the configurations and texts read, the keys remembered, the host
    // classes. The next init starts as a new app start would (the stored preferences stay).
    // An app calls it as it ends; QA tools call it to start again within one process.
    // Until the next init, every call says that the SDK was shut down.
    static void shutdown();

    // Once per frame, on the main thread, for a game that runs its own frame loop: the
    // SDK's per-frame work. It completes the HTTP requests that ended (the wired client's
    // poll), runs the main-thread queue (where the ad networks' callbacks reach the
    // listeners) and steps the running step-wise tasks (the refresh) at `gameTime`, the
    // seconds since the game started. The engine's frame does the same work.
    static void update(double gameTime);


    // ------------------------------------------------------------------ Ads
public:
    using SceneObjectRef = advertisement::SceneObjectRef;
    using ListenerRef = std::weak_ptr<advertisement::AdvertListener>;

    // Before init, after shutdown, off the main thread (in a debug build) and while the
    // wired ad networks are shut down, every operation logs why and returns false.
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
    // Takes a banner placement's ad off the screen (its units' close): true when found and
    // it is a banner. Any other placement is named and left alone: false.
    static bool hideAdvertment(const std::optional<std::string>& placementname);
    // The placement name in a callback parameter: the text before the first "|".
    static std::optional<std::string> getPlacementByCallbackParam(const std::optional<std::string>& param);

    // ------------------------------------------------------------------ Host SDK
public:
    // The host SDK's class, found on first use and kept for the life of the process.
    static Mivo::platform::host::HostClass& AJClass();
    // Hands the run count to the host's "setAppRunCount"; nothing else, no log line.
    static void setAppRunCount(int appRunCount);
    // Asks the host to quit ("Quit"), naming the scene object that asks; nothing else.
    static void CallQuit(const std::optional<std::string>& objectName);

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
