#include "sdk/testing/ResetProcessState.h"

#include "sdk/MIVOLocalization.h"
#include "sdk/MIVOManager.h"
#include "sdk/MIVOReport.h"

namespace Mivo::testing {

void resetProcessState() {
    MIVOLocalization::m_stringData.reset();
    MIVOLocalization::m_currentLanguageIndex = 1;
    // The host class handles: the next call finds the class again on the wired bridge.
    MIVOManager::m_AJClass.reset();
    MIVOReport::m_AJClass.reset();
}

}  // namespace Mivo::testing
