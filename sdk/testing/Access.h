/*
 * Static forwarders with no state of their own, from a test to the manager's free functions and
 * state and to members of AdvertManager and AdvertPlacement. The manager's optional values come
 * back as const references into managerState(), so a held reference shows later changes instead of
 * a snapshot. The advertisement calls act on the object the caller passes, apart from the
 * controller maker and the permission helper, which belong to the class.
 */
#pragma once

// For tests and tools only, not part of the SDK's surface: reaches the private
// operations and state that the SDK's own flows use, so each can be tried alone.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"

namespace Mivo::testing {

struct Access {
    // MIVOManager
    static bool readGbConfig(const std::optional<std::string>& text) { return Mivo::manager::readGbConfig(text); }
    static const std::optional<std::string>& appname() { return Mivo::manager::managerState().m_appname; }
    static const std::optional<std::string>& appdesc() { return Mivo::manager::managerState().m_appdesc; }
    // MIVOManager, levels and pacing
    static bool ifAdvertShowCooled(const std::string& placement) { return Mivo::manager::ifAdvertShowCooled(placement); }
    static std::string getLevelDuration(const std::string& level) { return Mivo::manager::getLevelDuration(level); }
    static int getAdvertIntParam(const std::string& paramName) { return Mivo::manager::getAdvertIntParam(paramName); }
    // An absent map and an empty one are different answers here, so test has_value() before
    // looking anything up.
    static const std::optional<std::map<std::string, std::string>>& advertParam() { return Mivo::manager::managerState().m_advertParam; }
    static const std::optional<std::map<std::string, Mivo::platform::Ticks>>& advertCoolingTimeTable() {
        return Mivo::manager::managerState().m_advertCoolingTimeTable;
    }
    // Returned by value, unlike the optionals above: ask again after a change.
    static int levelNum() { return Mivo::manager::managerState().m_levelNum; }
    // Whether calls off the main thread are refused (on in a debug build); the old value.
    static bool checkThread(bool on) { return std::exchange(Mivo::manager::managerState().m_checkThread, on); }

    // AdvertManager
    static void initVendorByAppID(advertisement::AdvertManager& m, const std::optional<std::string>& source,
                                  const std::optional<std::string>& appId, bool notinit) {
        m.initVendorByAppID(source, appId, notinit);
    }
    static void initVendor(advertisement::AdvertManager& m, const std::optional<std::string>& source,
                           const std::map<std::string, std::map<std::string, std::string>>& param) {
        m.initVendor(source, param);
    }

    static int MinValidLaunchtime(const advertisement::AdvertManager& m) { return m.MinValidLaunchtime(); }
    // Changes the caller's list in place; no manager is needed, as the function is static.
    static void addNeededPermission(std::vector<std::string>& permissionList, const std::string& permission) {
        advertisement::AdvertManager::addNeededPermission(permissionList, permission);
    }

    // AdvertPlacement
    static void setControllerMaker(advertisement::AdvertPlacement::Maker maker) {
        // The maker is static, so it serves every placement in the process and outlives the test
        // that set it, until resetProcessState() puts the factory's own back.
        advertisement::AdvertPlacement::m_makeController = maker;
    }
    static int lastIndex(const advertisement::AdvertPlacement& p) { return p.m_lastIndex; }
    static int controllerIndex(const advertisement::AdvertPlacement& p, const advertisement::AdvertBaseController* c) {
        return p.getControllerIndex(c);
    }
};

}  // namespace Mivo::testing
