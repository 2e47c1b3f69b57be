#pragma once

#include <memory>
#include <string>

namespace Mivo::platform::audio {

// Plays the game's sounds by name ("drink", "win", ...): short effects once each, and one
// loop at a time (the menu's). Muted, nothing is heard, but the loop asked for is kept, so
// unmuting brings it back. Main thread only.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const std::string& name) = 0;
    // Starts `name` looping in place of the loop that runs; the same loop again goes on as it is.
    virtual void playLoop(const std::string& name) = 0;
    virtual void stopLoop() = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
};

// Wires the app's player (null unwires it). Main thread, at start-up and at the end.
void wireSoundPlayer(std::shared_ptr<SoundPlayer> player);
// The wired player; null when none is.
std::shared_ptr<SoundPlayer> wiredSoundPlayer();
// The wired player, or with none wired a silent stand-in (which keeps a mute choice).
SoundPlayer& soundPlayer();

}  // namespace Mivo::platform::audio
