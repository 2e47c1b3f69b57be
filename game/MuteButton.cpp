/*
 * Keeps the sound player's mute flag and the stored choice in step. On awake the stored choice, or
 * unmuted when there is none, goes to the player; from then on the label and the next toggle go by
 * the player's flag.
 */
#include "game/MuteButton.h"

#include <mivo/platform/audio/SoundPlayer.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/MIVOLocalization.h>

namespace game {

void MuteButton::configure(Mivo::platform::scene::ComponentSettings& s) { label = s.component<Mivo::platform::ui::Text>("label"); }

bool MuteButton::storedMuted() { return Mivo::platform::services().settings->getInt(kKey).value_or(0) != 0; }

void MuteButton::applyStored() { Mivo::platform::audio::soundPlayer().setMuted(storedMuted()); }

// Before any first frame of the menu, so its loop starts muted or not as the player chose.
void MuteButton::awake() { applyStored(); }

void MuteButton::start() { showLabel(); }

void MuteButton::Toggle() {
    const bool muted = !Mivo::platform::audio::soundPlayer().muted();
    Mivo::platform::services().settings->setInt(kKey, muted ? 1 : 0);
    Mivo::platform::audio::soundPlayer().setMuted(muted);
    // Comes after setMuted because showLabel reads the player's flag; earlier it would show the
    // old state.
    showLabel();
}

void MuteButton::showLabel() {
    if (auto* t = label.get())
        t->setText(Mivo::MIVOLocalization::getString(Mivo::platform::audio::soundPlayer().muted() ? "soundoff" : "soundon"));
}

}  // namespace game
