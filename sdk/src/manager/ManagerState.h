#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <mivo/MIVOManager.h>
#include <mivo/JsonField.h>
#include <mivo/platform/core/Clock.h>
#include <mivo/platform/host/HostBridge.h>

namespace Mivo::advertisement {
class AdvertManager;
class AdvertPlacement;
}

// What MIVOManager's sources share and a game never sees: the process-wide state, and the
// steps of the flows that QA tools also run alone (the console, the tests).
namespace Mivo::manager {

inline const std::string TAG = "MIVOManager adver";

struct ManagerState {
    // ------------------------------------------------------------------ Configuration
    std::optional<std::string> m_appname = std::string();
    std::optional<std::string> m_appdesc = std::string();
    std::optional<std::string> m_channel = std::string();
    bool m_ifDebug = false;
    bool m_ifLocal = false;
    bool m_ifInit = false;
    std::optional<Json> m_gbcfgJson;

    // ------------------------------------------------------------------ Start-up
    advertisement::AdvertManager* m_adManager = nullptr;
    // Set by shutdown, cleared by init: calls in between say the SDK was shut down.
    bool m_ifShutdown = false;
    // The thread that called init; none before the first init.
    std::thread::id m_mainThread;
    // Whether calls from other threads are refused: on in a debug build of the SDK.
#ifdef NDEBUG
    bool m_checkThread = false;
#else
    bool m_checkThread = true;
#endif

    // ------------------------------------------------------------------ Host SDK
    std::shared_ptr<platform::host::HostClass> m_AJClass;

    // ------------------------------------------------------------------ Levels
    // Every "advertparam..." member of the configuration, as text; made on first use.
    std::optional<std::map<std::string, std::string>> m_advertParam;
    // The local time of each placement's last show in ticks; 0 once tested, before a show.
    std::optional<std::map<std::string, platform::Ticks>> m_advertCoolingTimeTable;
    // When each level was last started, local time in ticks.
    std::optional<std::map<std::string, platform::Ticks>> m_levelTimeDic;
    int m_levelNum = 0;
};

// The one state of the process.
ManagerState& managerState();

// ---------------------------------------------------------------------- Configuration
// Every fault that makes readGbConfig refuse a parsed configuration; empty when it would
// be taken.
std::vector<std::string> checkGbConfig(const Json& config);
// Reads a configuration text into the fields. An absent or empty text changes nothing. A
// text that is not a JSON object, or whose known members hold values of the wrong kind, is
// refused whole with a line naming each fault: false, nothing changed. True when the text
// was taken.
bool readGbConfig(const std::optional<std::string>& cfgString);

// ---------------------------------------------------------------------- Start-up
// What shutdown lets go of, without a word: also for tests starting afresh.
void release();
// False, with a line saying why, when the SDK must not be called from this thread: in a
// debug build of the SDK, any thread but the one that called init.
bool onMainThread(const char* operation);
// How a call before init, or after shutdown, is refused: the end of its line.
std::string notStartedText();

// ---------------------------------------------------------------------- Ads
MIVOManager::ListenerRef listenerOf(const MIVOManager::SceneObjectRef& sceneObject);
// The placement of that name, or null with the line "can not find placement name ...".
std::shared_ptr<advertisement::AdvertPlacement> findPlacement(const std::optional<std::string>& name);
bool started(const char* operation, const std::optional<std::string>& placement);

// ---------------------------------------------------------------------- Host SDK
inline const std::string javaClassName = "com.quillo.tarvel.QLOInterfManager";

// ---------------------------------------------------------------------- Levels
inline const std::string ADVERTPARAM_PREFIX = "advertparam";
inline const std::string ADVERTPARAM_LL_SUFFIX = "lowerlevel";
inline const std::string ADVERTPARAM_LI_SUFFIX = "levelinterval";
inline const std::string ADVERTPARAM_LCT_SUFFIX = "levelcoolingtime";

bool ifAdvertShowCooled(const std::string& placement);
std::string getLevelDuration(const std::string& level);
// Collects the configuration's pacing parameters, once per run.
void readAdvertParam();
// A pacing parameter as an integer; 0 when it is missing or is not an integer.
int getAdvertIntParam(const std::string& paramName);
int getAdvertParamLowestLevel(const std::string& placement);
int getAdvertParamLevelInterval(const std::string& placement);
int getAdvertParamLevelCoolingTime(const std::string& placement);
// The common body of levelSuccess and levelFailure.
void levelEnd(const char* operation, const char* logWord, const std::string& status, const char* eventSuffix,
              const MIVOManager::SceneObjectRef& sceneObject, std::optional<std::string> level, int levelNum,
              std::optional<std::string> duration, const std::optional<std::string>& user_level, bool ifShowAd);
// False, with a line, before init: nothing of a level or of the pacing may run before the
// configuration that paces it was read.
bool levelReady(const char* operation, const std::string& what);

// For QA tools, read without deciding or collecting anything. A pacing parameter as this
// run collected it (0 when missing or not an integer); absent before the first pacing
// decision has collected them.
std::optional<int> collectedAdvertIntParam(const std::string& paramName);
// The local time in ticks of the placement's last show: 0 once its cooling was tested,
// before a show; absent while it never was.
std::optional<platform::Ticks> advertLastShowTime(const std::string& placement);

}  // namespace Mivo::manager
