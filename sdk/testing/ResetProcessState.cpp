#include "sdk/testing/ResetProcessState.h"

#include "sdk/MIVOLocalization.h"
#include "sdk/MIVOManager.h"
#include "sdk/MIVOReport.h"

namespace Mivo::testing {

void resetProcessState() {
    MIVOLocalization::m_stringData.reset();
    MIVOLocalization::m_currentLanguageIndex = 1;
    MIVOManager::m_appname = std::string();
    MIVOManager::m_appdesc = std::string();
    MIVOManager::m_channel = std::string();
    MIVOManager::m_ifDebug = false;
    MIVOManager::m_ifLocal = false;
    MIVOManager::m_ifInit = false;
    MIVOManager::m_gbcfgJson.reset();
    // The host class handles: the next call finds the class again on the wired bridge.
    MIVOManager::m_AJClass.reset();
    MIVOReport::m_AJClass.reset();
}

}  // namespace Mivo::testing
