#pragma once

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/ui/Text.h>

namespace game {

// The menu's sound button: turns the game's sound off and on. The choice is the player's and
// is kept in the settings store ("sound_muted", 1 when off), so it holds from one start of
// the app to the next; the menu applies it as it opens.
//
// Scene setting: "label" (a Text that says "soundon" or "soundoff").
class MuteButton : public Mivo::platform::scene::Component {
public:
    static constexpr const char* kKey = "sound_muted";

    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> label;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void awake() override;
    void start() override;

    // The button's call.
    void Toggle();

    // The stored choice (false when none is stored), and applying it to the sound player.
    static bool storedMuted();
    static void applyStored();

private:
    void showLabel();
};

}  // namespace game
