// The advertisement configuration text (asset adcfg.json, the stored copy, a server's
// answer), read by AdvertManager::getInstance and applied by libInitByJConfig on the
// sandbox networks: applied whole or refused whole, never a crash.
#include <memory>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/Services.h>
#include <mivo/JsonField.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"

using Mivo::Json;
using Mivo::JsonField;
using Mivo::advertisement::AdvertManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One set of networks for the whole run: starting them again is what a refresh does.
    const auto& networks = fuzzsupport::wireFreshWithNetworks();
    Mivo::platform::services().device.dataFolder = fuzzsupport::scratchFolder();

    const std::string text(fuzzsupport::asText(data, size));
    Mivo::MIVOUtil::setPreferenceString(Mivo::MIVOUtil::PREFERENCE_TAG_ADCONFIG, text);
    AdvertManager* manager = AdvertManager::getInstance("app", "desc", false);
    FUZZ_CHECK(manager != nullptr);

    const auto doc = JsonField::parseObject(text);
    const bool sound = doc && doc->contains("vendorList") && doc->contains("placeList") &&
                       AdvertManager::checkConfig(*doc).empty();
    if (!doc || !doc->contains("vendorList") || (doc && !AdvertManager::checkConfig(*doc).empty())) {
        // Refused before anything started.
        FUZZ_CHECK(manager->vendorList().empty());
        FUZZ_CHECK(manager->placementList().empty());
    }
    if (sound) {
        // Every place with a name is there, by its first entry.
        for (const Json& place : (*doc)["placeList"]) {
            const auto name = JsonField::text(place, "name");
            if (!name.ok() || name.value.empty()) continue;
            FUZZ_CHECK(manager->getPlacement(name.value) != nullptr);
        }
    }
    // A second, identical configuration moves the placements aside; a third is refused.
    if (sound) {
        FUZZ_CHECK(manager->libInitByJConfig(&*doc) == true);
        if (!manager->placementList().empty() || manager->hasBackupPlacements()) {
            const bool hadBackup = manager->hasBackupPlacements();
            const bool third = manager->libInitByJConfig(&*doc);
            FUZZ_CHECK(!(hadBackup && !manager->placementList().empty() && third));
        }
    }
    // What the input set off on the networks' workers is done before it ends: an input's
    // allocations never cross into the next one by the workers' timing.
    networks->settle();
    return 0;
}
