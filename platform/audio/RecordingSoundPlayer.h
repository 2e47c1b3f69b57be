#pragma once

#include <string>
#include <vector>

#include <mivo/platform/audio/SoundPlayer.h>

namespace Mivo::platform::audio {

// Keeps what was asked of it, for tests: "play drink", "loop menu", "stop loop",
// "mute", "unmute", in order. It plays nothing.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    void play(const std::string& name) override { m_calls.push_back("play " + name); }
    void playLoop(const std::string& name) override;
    void stopLoop() override;
    void setMuted(bool muted) override;
    bool muted() const override { return m_muted; }

    const std::vector<std::string>& calls() const { return m_calls; }
    // How many times the effect `name` was asked for.
    int played(const std::string& name) const;
    // The loop that runs now (empty when none does).
    const std::string& loop() const { return m_loop; }
    void clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
    std::string m_loop;
    bool m_muted = false;
};

}  // namespace Mivo::platform::audio
