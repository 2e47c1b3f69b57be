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

std::string AboutInfo::shortened(const std::string& text) {
    std::size_t chars = 0, cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars == kMaxVersionChars - 1) cut = i;
        if (++chars > kMaxVersionChars) return text.substr(0, cut) + "\xE2\x80\xA6";
    }
    return text;
}

void AboutInfo::update() {
    // The panel fills its version on its own first frame; cut it once it is there.
    const Mivo::MivoAbout* about = panel.get();
    Mivo::platform::ui::Text* version = about != nullptr ? about->appVersionText.get() : nullptr;
    if (version == nullptr) return;
    const std::string shown = shortened(version->text());
    if (shown != version->text()) version->setText(shown);
}

}  // namespace game
