#pragma once

#include <mivo/platform/audio/SoundPlayer.h>

namespace Mivo::platform::audio {

// Hears every request and plays nothing: the stand-in when no player is wired, and the
// player of a machine without an audio device. It keeps the mute choice all the same.
class SilentSoundPlayer final : public SoundPlayer {
public:
    void play(const std::string&) override {}
    void playLoop(const std::string&) override {}
    void stopLoop() override {}
    void setMuted(bool muted) override { m_muted = muted; }
    bool muted() const override { return m_muted; }

private:
    bool m_muted = false;
};

}  // namespace Mivo::platform::audio
