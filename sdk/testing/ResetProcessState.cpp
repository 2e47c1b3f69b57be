#include "sdk/testing/ResetProcessState.h"

#include <mivo/MIVOLocalization.h>
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include "report/MIVOReport.h"
#include "config/MIVOSecrets.h"
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"

namespace Mivo::testing {

void resetProcessState() {
    Mivo::manager::release();
    Mivo::manager::managerState().m_ifShutdown = false;
    Mivo::manager::managerState().m_mainThread = std::thread::id();
    // Tests may have put a controller maker of their own in place.
    advertisement::AdvertPlacement::m_makeController = &advertisement::AdvertControllerFactory::make;
}

}  // namespace Mivo::testing
