#include "game/AboutInfo.h"

#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/MIVOLocalization.h>
#include <mivo/MIVOUtil.h>

namespace game {

void AboutInfo::configure(Mivo::platform::scene::ComponentSettings& s) { panel = s.component<Mivo::MivoAbout>("panel", true); }

void AboutInfo::awake() {
    Mivo::MivoAbout* about = panel.get();
    if (about == nullptr) return;
    std::optional<std::string> privacy = Mivo::platform::services().config.get(SETTING_PRIVACY_URL);
    // Without a link the privacy button does nothing, rather than open an empty one.
    if (Mivo::MIVOUtil::isNullorEmptyString(privacy)) privacy.reset();
    about->setAboutParam(Mivo::MIVOLocalization::getString("sharesubject"),
                         Mivo::MIVOLocalization::getString("sharebody"), privacy, std::nullopt);
}

}  // namespace game
