#include "sdk/testing/ResetProcessState.h"

#include <mivo/MIVOLocalization.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOReport.h>
#include <mivo/MIVOSecrets.h>
#include <mivo/advertisement/AdvertManager.h>
#include <mivo/advertisement/AdvertPlacement.h>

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
    MIVOManager::m_adManager = nullptr;
    MIVOManager::m_advertParam.reset();
    MIVOManager::m_advertCoolingTimeTable.reset();
    MIVOManager::m_levelTimeDic.reset();
    MIVOManager::m_levelNum = 0;
    MIVOSecrets::m_secrets.clear();
    advertisement::AdvertManager::m_Instance.reset();
    advertisement::AdvertPlacement::m_makeController = &advertisement::AdvertControllerFactory::make;
    // The host class handles: the next call finds the class again on the wired bridge.
    MIVOManager::m_AJClass.reset();
    MIVOReport::m_AJClass.reset();
}

}  // namespace Mivo::testing
