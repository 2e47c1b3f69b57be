#include "game/SaveNotice.h"

#include <algorithm>

#include "game/LevelProgress.h"
#include <mivo/platform/core/OverlayHost.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Panel.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/MIVOLocalization.h>

namespace game {

using Mivo::MIVOLocalization;

void SaveNotice::configure(Mivo::platform::scene::ComponentSettings& s) {
    if (object() != nullptr && object()->getComponent<Mivo::platform::ui::Text>() == nullptr)
        s.error("its object has no Text to show the notice in");
}

void SaveNotice::awake() {
    // One notice for the whole run: the object outlives every scene load.
    object()->markPersistent();
}

bool SaveNotice::covered() const {
    const auto& overlays = Mivo::platform::services().overlays;
    if (overlays && overlays->topFullScreen() != 0) return true;
    const int mine = object()->uiLayer();
    for (Mivo::platform::scene::SceneObject* root : engine()->roots()) {
        if (root == object() || !root->activeSelf() || root->uiLayer() <= mine) continue;
        if (const auto* panel = root->getComponent<Mivo::platform::ui::Panel>(); panel != nullptr && panel->blocksPointer)
            return true;
    }
    return false;
}

void SaveNotice::update() {
    if (m_left >= 0) {
        // Only time on screen counts: a notice that starts under the level-end ad and the
        // win card waits for them to go.
        if (!covered()) m_left -= engine()->time().frameTime();
        if (m_left <= 0) {
            m_left = -1;
            if (auto* text = object()->getComponent<Mivo::platform::ui::Text>()) text->setText("");
        }
    }
    if (s_shown) return;
    const auto& store = Mivo::platform::services().settings;
    if (!store) return;
    // A store that was reset has lost the progress already (all of it, or all but what still
    // read); one whose last run could not write lost that run's; one whose writes fail loses
    // what is won from now on. Whichever comes first, the player hears of it once.
    if (store->wasReset()) {
        const auto& kept = store->keptAfterReset();
        if (std::find(kept.begin(), kept.end(), LevelProgress::kKey) != kept.end()) {
            std::string text = MIVOLocalization::getString(kKeptId);
            const std::string level = std::to_string(LevelProgress::stored());
            if (const auto at = text.find("{level}"); at != std::string::npos) text.replace(at, 7, level);
            show(text);
        } else {
            show(MIVOLocalization::getString(kResetId));
        }
    } else if (store->lastRunUnsaved()) {
        show(MIVOLocalization::getString(kLostId));
    } else if (store->writeFailed()) {
        show(MIVOLocalization::getString(kFailedId));
    }
}

void SaveNotice::show(const std::string& line) {
    s_shown = true;
    if (auto* text = object()->getComponent<Mivo::platform::ui::Text>()) text->setText(line);
    m_left = kSeconds;
}

void SaveNotice::tellOnWinCard(Mivo::platform::scene::SceneObject& win) {
    if (Mivo::platform::scene::SceneObject* line = win.findChild("Card/Success")) {
        if (auto* text = line->getComponent<Mivo::platform::ui::Text>())
            text->setText(MIVOLocalization::getString(kWinFailedId));
    }
}

}  // namespace game
