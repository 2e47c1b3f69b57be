#include <mivo/MivoShare.h>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Button.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>

namespace Mivo {

void MivoShare::configure(Mivo::platform::scene::ComponentSettings& s) {
    if (object() != nullptr && object()->getComponent<Mivo::platform::ui::Button>() == nullptr)
        s.error("its object has no Button to connect");
}

void MivoShare::start() {
    auto* button = object()->getComponent<Mivo::platform::ui::Button>();
    if (button == nullptr) {
        // Only a component added by code gets here; a scene file is refused at load.
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "no Button on " + object()->path() + ", nothing to connect");
        return;
    }
    // Held weakly, as everything a scene load can destroy.
    button->addClickHandler([self = handleAs<MivoShare>()] {
        if (auto* share = self.get()) share->onClick();
    });
}

void MivoShare::setShareInfo(const std::optional<std::string>& subject, const std::optional<std::string>& body) {
    m_shareSubject = subject;
    m_shareBody = body;
}

void MivoShare::onClick() { MIVOManager::shareString(m_shareSubject, m_shareBody); }

}  // namespace Mivo
