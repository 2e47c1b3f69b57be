/*
 * Plays named WAV files through SDL_mixer, with channel 0 kept for the loop and the other seven
 * shared by effects. Both go through chunk(), which loads a file once and remembers the result.
 * m_loop holds the loop that is wanted, not the one that is heard, so it outlives a mute and
 * startLoop() can bring it back.
 */
#include <mivo/platform/audio/MixerSoundPlayer.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <mivo/platform/audio/SilentSoundPlayer.h>
#include <mivo/platform/core/Log.h>

namespace Mivo::platform::audio {
namespace {

constexpr int kLoopChannel = 0;
constexpr int kChannels = 8;
// The menu's loop sits under everything else.
constexpr int kLoopVolume = MIX_MAX_VOLUME / 3;

}  // namespace

std::shared_ptr<SoundPlayer> MixerSoundPlayer::open(std::filesystem::path folder, bool dummyDriver) {
    // SDL reads the hint while the audio subsystem starts, so it has to be set before the init.
    if (dummyDriver) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(LogLevel::Info, std::string("sound: no audio device (") + SDL_GetError() + "), playing silently");
        return std::make_shared<SilentSoundPlayer>();
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
        log(LogLevel::Info, std::string("sound: no audio device (") + Mix_GetError() + "), playing silently");
        // Undoes the init above, since the silent player returned here has no destructor that
        // would.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_shared<SilentSoundPlayer>();
    }
    Mix_AllocateChannels(kChannels);
    // Keeps channel 0 out of the choice when play() asks for any free channel with -1.
    Mix_ReserveChannels(1);  // the loop's
    const char* driver = SDL_GetCurrentAudioDriver();
    log(LogLevel::Info, std::string("sound: audio driver ") + (driver ? driver : "?") + ", sounds from " + folder.string());
    return std::shared_ptr<SoundPlayer>(new MixerSoundPlayer(std::move(folder)));
}

MixerSoundPlayer::MixerSoundPlayer(std::filesystem::path folder) : m_folder(std::move(folder)) {}

MixerSoundPlayer::~MixerSoundPlayer() {
    // Playback stops before the chunks are freed, and they are freed before the mixer that loaded
    // them closes.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : m_chunks) {
        if (c != nullptr) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerSoundPlayer::chunk(const std::string& name) {
    auto it = m_chunks.find(name);
    // A null entry is returned as well, so a file that failed is neither tried nor logged again.
    if (it != m_chunks.end()) return it->second;
    const std::filesystem::path file = m_folder / (name + ".wav");
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (c == nullptr) log(LogLevel::Error, "sound \"" + name + "\" cannot be loaded from " + file.string() + ": " + Mix_GetError());
    m_chunks.emplace(name, c);
    return c;
}

void MixerSoundPlayer::play(const std::string& name) {
    if (m_muted) return;
    if (Mix_Chunk* c = chunk(name)) Mix_PlayChannel(-1, c, 0);
}

void MixerSoundPlayer::playLoop(const std::string& name) {
    // While muted the loop's channel is silent, so a matching name is enough to leave things as
    // they are.
    if (name == m_loop && (m_muted || loopPlaying())) return;
    m_loop = name;
    startLoop();
}

void MixerSoundPlayer::startLoop() {
    Mix_HaltChannel(kLoopChannel);
    if (m_muted || m_loop.empty()) return;
    if (Mix_Chunk* c = chunk(m_loop)) {
        Mix_Volume(kLoopChannel, kLoopVolume);
        Mix_PlayChannel(kLoopChannel, c, -1);
    }
}

void MixerSoundPlayer::stopLoop() {
    // Clearing the name keeps a later unmute from starting the loop again.
    m_loop.clear();
    Mix_HaltChannel(kLoopChannel);
}

void MixerSoundPlayer::setMuted(bool muted) {
    if (muted == m_muted) return;
    m_muted = muted;
    // Effects cut off here are gone for good; unmuting restarts only the loop, from its beginning.
    if (muted) Mix_HaltChannel(-1);
    else startLoop();
}

int MixerSoundPlayer::loadedCount() const {
    int n = 0;
    for (const auto& [name, c] : m_chunks) n += c != nullptr ? 1 : 0;
    return n;
}

bool MixerSoundPlayer::loopPlaying() const { return Mix_Playing(kLoopChannel) != 0; }

}  // namespace Mivo::platform::audio
