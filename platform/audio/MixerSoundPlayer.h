#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <mivo/platform/audio/SoundPlayer.h>

struct Mix_Chunk;

namespace Mivo::platform::audio {

// Plays the sounds through SDL2_mixer: "<folder>/<name>.wav", loaded on first use and kept.
// Effects share the mixer's channels (a busy mixer drops the newest, never blocks); the loop
// has a channel of its own, at a quieter volume. A sound file that is missing or unreadable
// is logged once, as an error, and stays silent.
class MixerSoundPlayer final : public SoundPlayer {
public:
    // Opens the audio device; with `dummyDriver` (headless runs, tests) SDL's dummy audio
    // driver, which plays into nothing. A machine without audio gets a silent player and
    // one information line.
    static std::shared_ptr<SoundPlayer> open(std::filesystem::path folder, bool dummyDriver);

    ~MixerSoundPlayer() override;
    MixerSoundPlayer(const MixerSoundPlayer&) = delete;
    MixerSoundPlayer& operator=(const MixerSoundPlayer&) = delete;

    void play(const std::string& name) override;
    void playLoop(const std::string& name) override;
    void stopLoop() override;
    void setMuted(bool muted) override;
    bool muted() const override { return m_muted; }

    // For tests: the sounds loaded so far, and whether the loop's channel plays.
    int loadedCount() const;
    bool loopPlaying() const;

private:
    explicit MixerSoundPlayer(std::filesystem::path folder);
    Mix_Chunk* chunk(const std::string& name);
    void startLoop();

    std::filesystem::path m_folder;
    std::map<std::string, Mix_Chunk*> m_chunks;  // null: could not be loaded
    std::string m_loop;
    bool m_muted = false;
};

}  // namespace Mivo::platform::audio
