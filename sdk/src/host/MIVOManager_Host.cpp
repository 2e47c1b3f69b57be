/*
 * Passes manager calls on to the host's class; AJClass() finds that class on first use and keeps
 * it in the shared manager state until release() drops it.
 */
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"

#include <mivo/platform/core/Services.h>
#include "host/MIVOHostCalls.h"

namespace Mivo {

using namespace manager;

Mivo::platform::host::HostClass& MIVOManager::AJClass() {
    if (!managerState().m_AJClass) managerState().m_AJClass = Mivo::platform::services().host->findClass(javaClassName);
    return *managerState().m_AJClass;
}

void MIVOManager::setAppRunCount(int appRunCount) { MIVOHostCalls::setAppRunCount(AJClass(), appRunCount); }

void MIVOManager::CallQuit(const std::optional<std::string>& objectName) {
    MIVOHostCalls::Quit(AJClass(), objectName);
}

}  // namespace Mivo
