#include <mivo/MIVOManager.h>

#include <mivo/platform/core/Services.h>
#include "host/MIVOHostCalls.h"

namespace Mivo {

Mivo::platform::host::HostClass& MIVOManager::AJClass() {
    if (!m_AJClass) m_AJClass = Mivo::platform::services().host->findClass(javaClassName);
    return *m_AJClass;
}

void MIVOManager::setAppRunCount(int appRunCount) { MIVOHostCalls::setAppRunCount(AJClass(), appRunCount); }

void MIVOManager::CallQuit(const std::optional<std::string>& objectName) {
    MIVOHostCalls::Quit(AJClass(), objectName);
}

}  // namespace Mivo
