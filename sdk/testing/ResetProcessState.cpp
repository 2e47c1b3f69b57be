#include "sdk/testing/ResetProcessState.h"

#include "sdk/MIVOLocalization.h"

namespace Mivo::testing {

void resetProcessState() {
    MIVOLocalization::m_stringData.reset();
    MIVOLocalization::m_currentLanguageIndex = 1;
}

}  // namespace Mivo::testing
