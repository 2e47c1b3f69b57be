/*
 * Writes each request down as a line of text and tracks the current loop and mute state beside it.
 * Requests are recorded while muted too, and repeating the same loop adds another line.
 */
#include <mivo/platform/audio/RecordingSoundPlayer.h>

#include <algorithm>

namespace Mivo::platform::audio {

void RecordingSoundPlayer::playLoop(const std::string& name) {
    m_calls.push_back("loop " + name);
    m_loop = name;
}

void RecordingSoundPlayer::stopLoop() {
    m_calls.push_back("stop loop");
    m_loop.clear();
}

void RecordingSoundPlayer::setMuted(bool muted) {
    m_calls.push_back(muted ? "mute" : "unmute");
    m_muted = muted;
}

int RecordingSoundPlayer::played(const std::string& name) const {
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), "play " + name));
}

}  // namespace Mivo::platform::audio
