/*
 * Finds the host class on first use, keeps the handle until shutdown() resets it, and passes the
 * run count and quit request through it.
 */
#include <mivo/MIVOManager.h>

#include "platform/core/Services.h"
#include "MIVOHostCalls.h"

namespace Mivo {

platform::host::HostClass& MIVOManager::AJClass() {
    if (!m_AJClass) m_AJClass = platform::services().host->findClass(javaClassName);
    return *m_AJClass;
}

void MIVOManager::setAppRunCount(int appRunCount) { MIVOHostCalls::setAppRunCount(AJClass(), appRunCount); }

void MIVOManager::CallQuit(const std::optional<std::string>& objectName) {
    MIVOHostCalls::Quit(AJClass(), objectName);
}

}  // namespace Mivo
