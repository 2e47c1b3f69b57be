/*
 * Reports level starts and ends, and decides whether a level end shows an interstitial.
 * levelStart() records the time and number that levelEnd() falls back on when its caller leaves
 * them out. After reporting, levelEnd() goes to showOrLoadAdvertmentByParam(), which checks the
 * lowest level, a countdown of level ends and the cooling time, in that order. The limits come
 * from the configuration and are collected once; the countdown is kept in the preferences, which
 * release() leaves alone, while start times and cooling times are dropped there.
 */
#include <climits>

#include <mivo/platform/core/Services.h>
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include "report/MIVOReport.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {

using namespace manager;
namespace {

Mivo::platform::Ticks now() { return Mivo::platform::services().clock->now(); }

std::string boolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// Less strict than started(): it does not ask whether the ad networks are shut down, so levels are
// still reported when no ad can be served.
bool manager::levelReady(const char* operation, const std::string& what) {
    if (!onMainThread(operation)) return false;
    if (managerState().m_adManager != nullptr) return true;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, std::string(operation) + " " + what + notStartedText());
    return false;
}

void MIVOManager::levelStart(const SceneObjectRef& sceneObject, const std::optional<std::string>& level, int levelNum,
                             const std::optional<std::string>& user_level) {
    // Without a name the level is known by its number, as a level end without one is.
    const std::string levelText = level ? *level : std::to_string(levelNum);
    if (!levelReady("levelStart", "level " + levelText)) return;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "levelstart level " + levelText);
    // The table is missing until the first level start and again after release(). Starting a level
    // of the same name again overwrites its time, so the duration runs from the latest start.
    if (!managerState().m_levelTimeDic) managerState().m_levelTimeDic.emplace();
    (*managerState().m_levelTimeDic)[levelText] = now();
    managerState().m_levelNum = levelNum;
    // Requested at the start so that the ad has the length of the level to load. A refusal here
    // does not stop the reports below.
    if (!isLoadAdvertment(AD_LEVELEND_INTERTISITIAL)) loadAdvertment(AD_LEVELEND_INTERTISITIAL, sceneObject);
    // The "0" stands in the place where levelEnd() passes the duration; a level just entered has
    // none.
    MIVOReport::reportLevel(levelText, MIVOReport::LEVEL_STATUS_ENTER, "0", user_level);
    MIVOReport::reportEvent("level" + levelText + "_enter");
}

// Differs from levelFailure() only in the log word, the status and the event suffix; the work is
// in levelEnd().
void MIVOManager::levelSuccess(const SceneObjectRef& sceneObject, const std::optional<std::string>& level, int levelNum,
                               const std::optional<std::string>& duration,
                               const std::optional<std::string>& user_level, bool ifShowAd) {
    levelEnd("levelSuccess", "levelsuccess level ", MIVOReport::LEVEL_STATUS_WIN, "_success", sceneObject, level,
             levelNum, duration, user_level, ifShowAd);
}

void MIVOManager::levelFailure(const SceneObjectRef& sceneObject, const std::optional<std::string>& level, int levelNum,
                               const std::optional<std::string>& duration,
                               const std::optional<std::string>& user_level, bool ifShowAd) {
    levelEnd("levelFailure", "levelfailure level ", MIVOReport::LEVEL_STATUS_LOST, "_fail", sceneObject, level,
             levelNum, duration, user_level, ifShowAd);
}

// level and duration are taken by value because missing ones are filled in here.
void manager::levelEnd(const char* operation, const char* logWord, const std::string& status,
                           const char* eventSuffix, const MIVOManager::SceneObjectRef& sceneObject,
                           std::optional<std::string> level, int levelNum, std::optional<std::string> duration,
                           const std::optional<std::string>& user_level, bool ifShowAd) {
    if (!levelReady(operation, "level " + level.value_or(std::to_string(levelNum)))) return;
    // Either one missing means the level last started: both are taken from it together.
    if (!level || levelNum < 0) {
        // levelStart() without a name and with number 7 stores its time under "7"; an end without
        // a name becomes "7" here as well, so the duration is found. A name given with a negative
        // number is replaced too.
        levelNum = managerState().m_levelNum;
        level = std::to_string(managerState().m_levelNum);
    }
    // Must follow the choice of level, since the start time is looked up by that name. A duration
    // from the caller is passed on unchanged.
    if (!duration) duration = getLevelDuration(*level);
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      logWord + *level + " duration " + *duration + " ifShowAd " + boolText(ifShowAd));
    MIVOReport::reportLevel(level, status, duration, user_level);
    MIVOReport::reportEvent("level" + *level + eventSuffix);
    // The win or loss has been reported by now; the flag affects only the ad and its two events.
    if (!ifShowAd) return;
    // Counts each level end that asks for an ad, while "iner_trigger" counts those that got one.
    // The gap between them is the ends held back by the parameters or without a ready ad.
    MIVOReport::reportEvent("iner_arrive");
    if (MIVOManager::showOrLoadAdvertmentByParam(MIVOManager::AD_LEVELEND_INTERTISITIAL, sceneObject, levelNum))
        MIVOReport::reportEvent("iner_trigger");
}

// Milliseconds as text, or "0" for a level without a recorded start. The entry is not removed, so
// a second end of the same level measures from the same start.
std::string manager::getLevelDuration(const std::string& level) {
    if (!managerState().m_levelTimeDic) return "0";
    const auto it = managerState().m_levelTimeDic->find(level);
    if (it == managerState().m_levelTimeDic->end()) return "0";
    // The division drops the fraction: 1.9 milliseconds count as 1.
    const Mivo::platform::Ticks ms = (now() - it->second) / Mivo::platform::kTicksPerMillisecond;
    // The local clock can be set back (a zone or daylight-saving change): no negative times.
    return std::to_string(ms < 0 ? 0 : ms);
}

void manager::readAdvertParam() {
    if (managerState().m_advertParam) return;
    // From here on the map exists and later calls return at the test above, even when there is no
    // configuration and the map stays empty.
    managerState().m_advertParam.emplace();
    if (!managerState().m_gbcfgJson) return;
    for (const auto& [key, value] : managerState().m_gbcfgJson->items()) {
        if (!key.starts_with(ADVERTPARAM_PREFIX)) continue;
        const auto text = JsonField::textOf(value);
        // The publisher writes integers here; anything else is named once, when the
        // parameters are collected, and counts as not set.
        if (!text.ok() || !JsonField::integerOf(Json(text.value)).ok()) {
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                              "readAdvertParam " + key + " is " + JsonField::describe(value) +
                                  ", not an integer: counts as 0");
            // A value without a text form is left out. One that has text but is no integer is
            // stored all the same, and getAdvertIntParam() turns it into 0.
            if (!text.ok()) continue;
        }
        (*managerState().m_advertParam)[key] = text.value;
    }
}

// Gives 0 for a parameter that is not set or not an integer, so callers cannot tell these from a
// configured 0.
int manager::getAdvertIntParam(const std::string& paramName) {
    readAdvertParam();
    const auto it = managerState().m_advertParam->find(paramName);
    if (it == managerState().m_advertParam->end()) return 0;
    return JsonField::integerOf(Json(it->second)).valueOr(0);
}

// Reads like getAdvertIntParam() but does not start the collection: absent means nothing has been
// collected yet, and 0 means collected but not set.
std::optional<int> manager::collectedAdvertIntParam(const std::string& paramName) {
    if (!managerState().m_advertParam) return std::nullopt;
    const auto it = managerState().m_advertParam->find(paramName);
    if (it == managerState().m_advertParam->end()) return 0;
    return JsonField::integerOf(Json(it->second)).valueOr(0);
}

// Absent until the placement's cooling has been tested. A value of 0 means it was tested but no
// show has been recorded since, as ifAdvertShowCooled() stores 0 at the first test.
std::optional<Mivo::platform::Ticks> manager::advertLastShowTime(const std::string& placement) {
    if (!managerState().m_advertCoolingTimeTable) return std::nullopt;
    const auto it = managerState().m_advertCoolingTimeTable->find(placement);
    if (it == managerState().m_advertCoolingTimeTable->end()) return std::nullopt;
    return it->second;
}

// The name is put together from prefix, placement and suffix, joined by underscores. When it is
// not set, the 0 shuts out no level from 0 upwards.
int manager::getAdvertParamLowestLevel(const std::string& placement) {
    return getAdvertIntParam(ADVERTPARAM_PREFIX + "_" + placement + "_" + ADVERTPARAM_LL_SUFFIX);
}

// Counts eligible level ends from one show to the next try. With 0 or 1 the very next one tries.
int manager::getAdvertParamLevelInterval(const std::string& placement) {
    return getAdvertIntParam(ADVERTPARAM_PREFIX + "_" + placement + "_" + ADVERTPARAM_LI_SUFFIX);
}

// In whole seconds; 0 or less means no cooling.
int manager::getAdvertParamLevelCoolingTime(const std::string& placement) {
    return getAdvertIntParam(ADVERTPARAM_PREFIX + "_" + placement + "_" + ADVERTPARAM_LCT_SUFFIX);
}

// Returns true only when an ad was shown. The checks run from the lowest level to the countdown to
// the cooling time, and the countdown is written back differently depending on where the call
// stops.
bool MIVOManager::showOrLoadAdvertmentByParam(const std::optional<std::string>& placement,
                                              const SceneObjectRef& sceneObject, int level) {
    if (!started("showOrLoadAdvertmentByParam", placement)) return false;
    if (MIVOUtil::isNullorEmptyString(placement)) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "showOrLoadAdvertmentByParam without placement");
        return false;
    }
    const std::string& p = *placement;
    const int lowest = getAdvertParamLowestLevel(p);
    const int interval = getAdvertParamLevelInterval(p);
    // A negative level stands for the one last started.
    if (level < 0) level = managerState().m_levelNum;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      "showOrLoadAdvertmentByParam advert param lowerlevel " + std::to_string(lowest) +
                          " levelinterval " + std::to_string(interval) + " level " + std::to_string(level) +
                          " placement " + p);
    // Returns before the countdown is touched, so levels below the limit do not use it up.
    if (level < lowest) return false;

    // The countdown of eligible level ends left before the next try; -1 when never stored.
    const std::string key = ADVERTPARAM_PREFIX + "_" + p + "_" + ADVERTPARAM_LI_SUFFIX;
    // The key is spelled like the interval's configuration parameter, but the preference under it
    // holds the countdown, not the interval.
    const int stored = MIVOUtil::getPreferenceInt(key);
    // The countdown may keep falling below zero; subtracting from INT_MIN would overflow, which is
    // undefined for int.
    const int count = stored == INT_MIN ? stored : stored - 1;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "showOrLoadAdvertmentByParam interval is " + std::to_string(count));
    // After a show with interval 3 the stored 3 gives 2, then 1, and both calls stop here; the
    // third gives 0 and goes on. A countdown never stored gives -2, so the first eligible end
    // tries at once.
    if (count > 0) {
        MIVOUtil::setPreferenceInt(key, count);
        return false;
    }
    // Must run before setAdvertShowCoolingTime() below, because its first test makes the entry
    // without which no show time is recorded.
    if (!ifAdvertShowCooled(p)) {
        // Held at 1 so that the next eligible level end checks the cooling again.
        MIVOUtil::setPreferenceInt(key, 1);
        return false;
    }
    if (showOrLoadAdvertment(placement, sceneObject)) {
        setAdvertShowCoolingTime(p);
        // The full interval starts again only after a show; a failed try must not cost the
        // player's next ends their chance.
        MIVOUtil::setPreferenceInt(key, interval);
        return true;
    }
    // Not shown (not ready, a load was started): the countdown keeps falling, so every
    // eligible level end tries again.
    MIVOUtil::setPreferenceInt(key, count);
    return false;
}

bool manager::ifAdvertShowCooled(const std::string& placement) {
    const int cooling = getAdvertParamLevelCoolingTime(placement);
    // Returns before an entry is made, so a placement without cooling gets no show time recorded
    // either.
    if (cooling <= 0) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "ifAdvertShowCooled not set return true " + placement);
        return true;
    }
    if (!managerState().m_advertCoolingTimeTable) managerState().m_advertCoolingTimeTable.emplace();
    const auto it = managerState().m_advertCoolingTimeTable->find(placement);
    // The first test passes at once and stores 0. Until a show replaces it, later tests measure
    // from tick 0.
    if (it == managerState().m_advertCoolingTimeTable->end()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "ifAdvertShowCooled first check return true " + placement);
        (*managerState().m_advertCoolingTimeTable)[placement] = 0;
        return true;
    }
    // Fractions of a second are dropped before the comparison: with a cooling time of 30, an
    // elapsed 30.9 seconds counts as 30 and is refused, and 31 passes.
    const Mivo::platform::Ticks elapsed = (now() - it->second) / Mivo::platform::kTicksPerSecond;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      "ifAdvertShowCooled elapse " + std::to_string(elapsed) + " seconds coolingtime " +
                          std::to_string(cooling));
    // Whole seconds, and strictly more: a time equal to the cooling time is not enough.
    return elapsed > cooling;
}

// Starts the cooling time from now. It can be called from outside as well, so it repeats the
// started() check and ignores a missing placement.
void MIVOManager::setAdvertShowCoolingTime(const std::optional<std::string>& placement) {
    if (!started("setAdvertShowCoolingTime", placement)) return;
    if (!managerState().m_advertCoolingTimeTable) managerState().m_advertCoolingTimeTable.emplace();
    // Only a placement whose cooling was tested has an entry; others record nothing.
    if (!placement || !managerState().m_advertCoolingTimeTable->contains(*placement)) return;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      "setAdvertShowCoolingTime " + std::to_string(now()) + " placement " + *placement);
    (*managerState().m_advertCoolingTimeTable)[*placement] = now();
}

}  // namespace Mivo
