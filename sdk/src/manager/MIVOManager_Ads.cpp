/*
 * Takes the game's ad calls by placement name and hands them to the placement. A call first passes
 * started(), which refuses it with a log line when the SDK cannot serve it, and then
 * findPlacement() resolves the name. The combined calls are built from isLoadAdvertment(),
 * loadAdvertment() and showAdvertment(), so the same checks run again inside them. Overloads
 * without a listener take one from the scene object's components through listenerOf().
 */
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include "report/MIVOReport.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"

#include "advertisement/AdNetworkAccess.h"

namespace Mivo {

using namespace manager;

using advertisement::AdvertListener;
using advertisement::AdvertPlacement;

bool manager::started(const char* operation, const std::optional<std::string>& placement) {
    // Comes first because the state read below has no lock.
    if (!onMainThread(operation)) return false;
    const std::string call = std::string(operation) + " placement " + placement.value_or("");
    // findPlacement() uses this pointer without testing it, so its callers must have passed here.
    if (managerState().m_adManager == nullptr) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, call + notStartedText());
        return false;
    }
    // Networks that were shut down take every request and never answer: the game would
    // wait for good on a load that answered true.
    if (advertisement::wiredAdNetworks()->shutDown()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, call + " with the ad networks shut down, nothing would answer");
        return false;
    }
    return true;
}

// The scene object is held weakly: one that is already gone gives an empty listener, as does one
// without a live listener component. With several, the first in component order is taken.
MIVOManager::ListenerRef manager::listenerOf(const MIVOManager::SceneObjectRef& sceneObject) {
    const auto object = sceneObject.lock();
    if (!object) return {};
    for (const auto& component : object->components()) {
        // A destroyed component can still be in the list and must not be handed the ad's
        // callbacks.
        if (component->destroyed()) continue;
        if (auto listener = std::dynamic_pointer_cast<AdvertListener>(component)) return listener;
    }
    return {};
}

// Call only after started() returned true. An unknown name gives null, which callers turn into
// false.
std::shared_ptr<AdvertPlacement> manager::findPlacement(const std::optional<std::string>& name) {
    auto placement = managerState().m_adManager->getPlacement(name);
    if (!placement) MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "can not find placement name " + name.value_or(""));
    return placement;
}

bool MIVOManager::isLoadAdvertment(const std::optional<std::string>& placementname) {
    if (!started("isLoadAdvertment", placementname)) return false;
    auto placement = findPlacement(placementname);
    if (!placement) return false;
    // Asked twice, as the line sits between the two readings.
    const bool first = placement->isLoaded();
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      "isLoadAdvertment placement " + placementname.value_or("") + " return " + (first ? "True" : "False"));
    // The caller gets this second reading, not the logged one.
    return placement->isLoaded();
}

bool MIVOManager::loadAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject) {
    if (!started("loadAdvertment", placementname)) return false;
    auto placement = findPlacement(placementname);
    // An unknown placement ends the expression before load() is reached; otherwise the result is
    // load()'s own.
    return placement && placement->load(sceneObject, listenerOf(sceneObject));
}

bool MIVOManager::loadAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject,
                                 const ListenerRef& listener) {
    if (!started("loadAdvertment", placementname)) return false;
    auto placement = findPlacement(placementname);
    // The listener is passed on as given, even when empty; the scene object's components are not
    // searched.
    return placement && placement->load(sceneObject, listener);
}

bool MIVOManager::showAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject) {
    if (!started("showAdvertment", placementname)) return false;
    auto placement = findPlacement(placementname);
    // The listener is looked up afresh for the show, so it need not be the one found at load time.
    return placement && placement->show(sceneObject, listenerOf(sceneObject));
}

bool MIVOManager::showAdvertment(const std::optional<std::string>& placementname, const SceneObjectRef& sceneObject,
                                 const ListenerRef& listener) {
    if (!started("showAdvertment", placementname)) return false;
    auto placement = findPlacement(placementname);
    return placement && placement->show(sceneObject, listener);
}

// True comes only from the show. A call that finds no ad ready starts a load and returns false, so
// the caller has to ask again later.
bool MIVOManager::showOrLoadAdvertment(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject) {
    // Needed although the inner calls check too: a refused call makes isLoadAdvertment() return
    // false, and without this line a "_load" event would be reported for a load that is not
    // attempted.
    if (!started("showOrLoadAdvertment", placement)) return false;
    if (isLoadAdvertment(placement)) {
        // Reported before the show, so the event counts attempts, whatever showAdvertment() then
        // returns.
        MIVOReport::reportEvent("ADSHOW_" + placement.value_or("") + "_show");
        return showAdvertment(placement, sceneObject);
    }
    MIVOReport::reportEvent("ADSHOW_" + placement.value_or("") + "_load");
    loadAdvertment(placement, sceneObject);
    return false;
}

// Same course as the overload above, with the caller's listener used for both the show and the
// load.
bool MIVOManager::showOrLoadAdvertment(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject,
                                       const ListenerRef& listener) {
    if (!started("showOrLoadAdvertment", placement)) return false;
    if (isLoadAdvertment(placement)) {
        MIVOReport::reportEvent("ADSHOW_" + placement.value_or("") + "_show");
        return showAdvertment(placement, sceneObject, listener);
    }
    MIVOReport::reportEvent("ADSHOW_" + placement.value_or("") + "_load");
    loadAdvertment(placement, sceneObject, listener);
    return false;
}

// True means an ad was ready before the call. False covers both a load that was just requested and
// a refused call, as the result of the load is dropped.
bool MIVOManager::loadAdvertmentIfNot(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject) {
    // Logs a refusal once, under this call's name; the inner calls would otherwise each log their
    // own.
    if (!started("loadAdvertmentIfNot", placement)) return false;
    if (isLoadAdvertment(placement)) return true;
    loadAdvertment(placement, sceneObject);
    return false;
}

bool MIVOManager::loadAdvertmentIfNot(const std::optional<std::string>& placement, const SceneObjectRef& sceneObject,
                                      const ListenerRef& listener) {
    if (!started("loadAdvertmentIfNot", placement)) return false;
    if (isLoadAdvertment(placement)) return true;
    loadAdvertment(placement, sceneObject, listener);
    return false;
}

bool MIVOManager::hideAdvertment(const std::optional<std::string>& placementname) {
    if (!started("hideAdvertment", placementname)) return false;
    auto placement = findPlacement(placementname);
    if (!placement) return false;
    // Tested before close(), so that a placement of another type is left as it is.
    if (placement->type() != advertisement::AdvertManager::ADTYPE_BANNER) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                          "hideAdvertment placement " + placementname.value_or("") + " is " +
                              advertisement::AdvertManager::getAdTtypeString(placement->type()) +
                              ", not a banner: nothing hidden");
        return false;
    }
    return placement->close();
}

std::optional<std::string> MIVOManager::getPlacementByCallbackParam(const std::optional<std::string>& param) {
    if (!param) return std::nullopt;
    // Without a bar find() returns npos and substr() takes the whole text: "shop|7" and "shop"
    // both give "shop", and "|7" gives an empty text.
    return param->substr(0, param->find('|'));
}

}  // namespace Mivo
