#include "game/SaveNotice.h"

#include <mivo/platform/core/Services.h>
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/MIVOLocalization.h>

namespace game {

void SaveNotice::configure(Mivo::platform::scene::ComponentSettings& s) {
    if (object() != nullptr && object()->getComponent<Mivo::platform::ui::Text>() == nullptr)
        s.error("its object has no Text to show the notice in");
}

void SaveNotice::awake() {
    // One notice for the whole run: the object outlives every scene load.
    object()->markPersistent();
}

void SaveNotice::update() {
    const double now = engine()->time().gameTime();
    if (m_hideAt >= 0 && now >= m_hideAt) {
        m_hideAt = -1;
        if (auto* text = object()->getComponent<Mivo::platform::ui::Text>()) text->setText("");
    }
    if (s_shown) return;
    const auto& store = Mivo::platform::services().settings;
    if (!store) return;
    // A store that was reset has lost the progress already; one whose writes fail loses
    // what is won from now on. Either way the player hears of it once.
    if (store->wasReset()) {
        show(kResetId);
    } else if (store->writeFailed()) {
        show(kFailedId);
    }
}

void SaveNotice::show(const char* id) {
    s_shown = true;
    if (auto* text = object()->getComponent<Mivo::platform::ui::Text>()) text->setText(Mivo::MIVOLocalization::getString(id));
    m_hideAt = engine()->time().gameTime() + kSeconds;
}

}  // namespace game
