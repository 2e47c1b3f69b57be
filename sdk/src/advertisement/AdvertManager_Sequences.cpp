// The start-up ad sequences (splash, set-up banner, set-up interstitial) and the
// permission query of the advertisement manager.
#include <algorithm>
#include <climits>

#include <mivo/platform/core/StepTask.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertManagerLog.h"
#include "advertisement/AdvertPlacement.h"

namespace Mivo::advertisement {
namespace {

// One load-and-show of a fixed placement: created (0), suspended a frame after asking
// the placement (1), finished (-1). What follows the ask lives in the placement and
// its controllers and reaches the caller through the listener.
class LoadAndShowTask final : public Mivo::platform::StepTask {
public:
    // The scene reference and the weak listener are kept as members for the first step, which runs
    // later. Being weak, the listener reference does not keep the listener alive.
    LoadAndShowTask(std::string taskName, std::string position, std::string missingMessage,
                    const SceneObjectRef& sceneObject, const AdvertManager::ListenerRef& listener)
        : m_name(std::move(taskName)),
          m_position(std::move(position)),
          m_missingMessage(std::move(missingMessage)),
          m_sceneObject(sceneObject),
          m_listener(listener) {}

    std::string name() const override { return m_name; }

protected:
    // With a placement, the first call asks it, offers the answer, sets state 1 and returns true;
    // the second call sees a state other than 0, sets -1 and returns false. Without one, the first
    // call already returns false.
    bool moveNext() override {
        if (m_state != 0) {
            m_state = -1;
            return false;
        }
        // Marked finished before the work, so that the early return below, or an exception from
        // the placement, leaves a task that does not ask again.
        m_state = -1;
        // Through the single instance: the task may outlive the call that made it.
        AdvertManager* manager = AdvertManager::Instance();
        const auto placement = manager != nullptr ? manager->getPlacement(m_position) : nullptr;
        if (!placement) {
            advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, m_missingMessage);
            return false;
        }
        // A refusal is offered as false and still suspends for a frame; only a missing placement
        // ends the task without a value.
        offer(placement->loadAndShow(m_sceneObject, m_listener));
        m_state = 1;
        return true;
    }

private:
    std::string m_name;
    std::string m_position;
    std::string m_missingMessage;
    int m_state = 0;
    SceneObjectRef m_sceneObject;
    AdvertManager::ListenerRef m_listener;
};

// The answer is the placement's own result from close(), so false can mean either that or a
// missing placement; the log line tells the two apart. The local shared_ptr keeps the placement
// alive while it closes.
bool closePlacement(const std::string& position, const std::string& missingMessage) {
    AdvertManager* manager = AdvertManager::Instance();
    if (const auto placement = manager != nullptr ? manager->getPlacement(position) : nullptr)
        return placement->close();
    advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, missingMessage);
    return false;
}

}  // namespace

std::shared_ptr<Mivo::platform::StepTask> AdvertManager::LoadAndShowSplash(const SceneObjectRef& sceneObject,
                                                                     const ListenerRef& listener) {
    // Only the names and texts are bound here. The placement is looked up in the first step, so it
    // may be created after this call and before that step.
    return std::make_shared<LoadAndShowTask>("LoadAndShowSplash", ADPOSITION_DEFSPLASH,
                                             "LoadAndShowSplash can not find placement", sceneObject, listener);
}

std::shared_ptr<Mivo::platform::StepTask> AdvertManager::LoadSetupBanner(const SceneObjectRef& sceneObject,
                                                                   const ListenerRef& listener) {
    return std::make_shared<LoadAndShowTask>("LoadSetupBanner", ADPOSITION_DEFSETUPBANNER,
                                             "LoadBanner can not find placement", sceneObject, listener);
}

std::shared_ptr<Mivo::platform::StepTask> AdvertManager::LoadSetupInterstitial(const SceneObjectRef& sceneObject,
                                                                         const ListenerRef& listener) {
    return std::make_shared<LoadAndShowTask>("LoadSetupInterstitial", ADPOSITION_DEFSETUPRETINTERSTITIAL,
                                             "LoadSetupInterstitial can not find placement", sceneObject, listener);
}

bool AdvertManager::closeSplash() { return closePlacement(ADPOSITION_DEFSPLASH, "closesplash can not find placement"); }

bool AdvertManager::CloseSetupBanner() {
    return closePlacement(ADPOSITION_DEFSETUPBANNER, "LoadBanner can not find placement");
}

int AdvertManager::MinValidLaunchtime() const {
    // With -1 the test in getNeededPermissionByAdSource passes for a run count of 0 or more:
    // without placements, nothing holds the query back.
    if (m_placementList.empty()) return -1;
    int lowest = INT_MAX;
    // The most permissive placement decides: limits 3 and 1 give 1, so a run count of 0 is held
    // back and 1 is let through.
    for (const auto& [name, placement] : m_placementList) lowest = std::min(lowest, placement->ValidLaunchTime());
    return lowest;
}

void AdvertManager::addNeededPermission(std::vector<std::string>& permissionList, const std::string& permission) {
    // Entries the caller had put in the list before count as well, so one list can be passed
    // through several sources without duplicates.
    if (std::find(permissionList.begin(), permissionList.end(), permission) == permissionList.end())
        permissionList.push_back(permission);
}

void AdvertManager::getNeededPermissionByAdSource(const std::optional<std::string>& source,
                                                  std::vector<std::string>& permissionList) {
    // Tested before the source, so on an early run an absent source gives this debug line and not
    // the error below.
    if (MIVOUtil::AppRunCount() < MinValidLaunchtime()) {
        advertManagerLog(MIVOUtil::LOG_TYPE_DEBUG,
                         "getNeededPermissionByAdSource launchtime lower then min valid launch time");
        return;
    }
    if (!source) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "getNeededPermissionByAdSource without source");
        return;
    }
    // The match is exact. Other sources, such as "Admob", add nothing and write no line.
    if (*source == ADSOURCE_VIVO || *source == ADSOURCE_GDT || *source == ADSOURCE_TT) {
        addNeededPermission(permissionList, PERMISSION_READ_PHONE_STATE);
        addNeededPermission(permissionList, PERMISSION_WRITE_EXTERNAL_STORAGE);
    }
}

}  // namespace Mivo::advertisement
