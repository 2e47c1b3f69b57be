#include "sdk/testing/ResetProcessState.h"

#include <mivo/MIVOLocalization.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOReport.h>
#include <mivo/MIVOSecrets.h>
#include <mivo/advertisement/AdvertManager.h>
#include <mivo/advertisement/AdvertPlacement.h>

namespace Mivo::testing {

void resetProcessState() {
    MIVOManager::shutdown();
    // Tests may have put a controller maker of their own in place.
    advertisement::AdvertPlacement::m_makeController = &advertisement::AdvertControllerFactory::make;
}

}  // namespace Mivo::testing
