#include "game/MuteButton.h"

#include "platform/audio/SoundPlayer.h"
#include "platform/core/Services.h"
#include "platform/scene/ComponentSettings.h"
#include <mivo/MIVOLocalization.h>

namespace game {

void MuteButton::configure(platform::scene::ComponentSettings& s) { label = s.component<platform::ui::Text>("label"); }

bool MuteButton::storedMuted() { return platform::services().settings->getInt(kKey).value_or(0) != 0; }

void MuteButton::applyStored() { platform::audio::soundPlayer().setMuted(storedMuted()); }

// Before any first frame of the menu, so its loop starts muted or not as the player chose.
void MuteButton::awake() { applyStored(); }

void MuteButton::start() { showLabel(); }

void MuteButton::Toggle() {
    const bool muted = !platform::audio::soundPlayer().muted();
    platform::services().settings->setInt(kKey, muted ? 1 : 0);
    platform::audio::soundPlayer().setMuted(muted);
    showLabel();
}

void MuteButton::showLabel() {
    if (auto* t = label.get())
        t->setText(Mivo::MIVOLocalization::getString(platform::audio::soundPlayer().muted() ? "soundoff" : "soundon"));
}

}  // namespace game
