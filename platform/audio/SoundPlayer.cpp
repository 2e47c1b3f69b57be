/*
 * Holds the one player the app has wired, in a function-local static that is created on first use.
 */
#include <mivo/platform/audio/SoundPlayer.h>

#include <mivo/platform/audio/SilentSoundPlayer.h>

namespace Mivo::platform::audio {
namespace {

std::shared_ptr<SoundPlayer>& wired() {
    static std::shared_ptr<SoundPlayer> player;
    return player;
}

}  // namespace

void wireSoundPlayer(std::shared_ptr<SoundPlayer> player) { wired() = std::move(player); }

std::shared_ptr<SoundPlayer> wiredSoundPlayer() { return wired(); }

SoundPlayer& soundPlayer() {
    if (const auto& p = wired()) return *p;
    // Static, so a mute choice made on it lasts from call to call.
    static SilentSoundPlayer silent;
    return silent;
}

}  // namespace Mivo::platform::audio
