// The game's sounds through SDL2_mixer, on SDL's dummy audio driver: the files the build
// makes load, the loop follows the mute choice, and a missing file is one error line.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <mivo/platform/audio/MixerSoundPlayer.h>
#include "tests/support/TestServices.h"

namespace {

class SoundTest : public testsupport::ServicesFixture {
protected:
    // Counts entries of level Error only, so the information lines about the driver do not disturb
    // the checks for zero.
    std::size_t errors() const {
        std::size_t n = 0;
        for (const auto& e : m_log->entries()) n += e.level == Mivo::platform::LogLevel::Error ? 1 : 0;
        return n;
    }
};

TEST_F(SoundTest, TheBuildsSoundsAreSmallAndPlayOnTheDummyDriver) {
    const std::filesystem::path folder = WATERTREE_SOUND_DIR;
    auto player = Mivo::platform::audio::MixerSoundPlayer::open(folder, true);
    // The loop state and the loaded count are read from the mixer class, not the general player. A
    // null cast means that open() gave another kind of player.
    auto* mixer = dynamic_cast<Mivo::platform::audio::MixerSoundPlayer*>(player.get());
    ASSERT_NE(mixer, nullptr) << "the dummy driver is always there";
    EXPECT_TRUE(log().containsFragment("sound: audio driver dummy"));

    const char* effects[] = {"drink", "release", "win", "miss", "button"};
    for (const char* name : effects) {
        EXPECT_LT(std::filesystem::file_size(folder / (std::string(name) + ".wav")), 64u * 1024u) << name;
        player->play(name);
    }
    player->playLoop("menu");
    // The five effects and the menu loop.
    EXPECT_EQ(mixer->loadedCount(), 6);
    EXPECT_LT(std::filesystem::file_size(folder / "menu.wav"), 200u * 1024u);
    EXPECT_EQ(errors(), 0u) << ::testing::PrintToString(log().lines());
    EXPECT_TRUE(mixer->loopPlaying());

    player->setMuted(true);
    EXPECT_FALSE(mixer->loopPlaying());
    // Asking for the loop while muted must not start it, yet the request has to survive: unmuting
    // below starts it with no further playLoop call.
    player->playLoop("menu");
    EXPECT_FALSE(mixer->loopPlaying()) << "muted, the loop waits";
    player->setMuted(false);
    EXPECT_TRUE(mixer->loopPlaying()) << "and comes back";
    player->stopLoop();
    EXPECT_FALSE(mixer->loopPlaying());

    player->play("nope");
    // The second call must add nothing: the count was 0 before the pair and is 1 after it.
    player->play("nope");
    EXPECT_EQ(errors(), 1u) << "a missing sound is said once, and stays silent";
    player.reset();
}

TEST_F(SoundTest, AMachineWithoutAudioPlaysSilentlyAfterOneInformationLine) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    auto player = Mivo::platform::audio::MixerSoundPlayer::open(WATERTREE_SOUND_DIR, false);
    // SDL hints hold for the whole process, so this one is reset right after open() and before any
    // assertion can leave the test early.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_EQ(dynamic_cast<Mivo::platform::audio::MixerSoundPlayer*>(player.get()), nullptr);
    ASSERT_EQ(log().lines().size(), 1u) << ::testing::PrintToString(log().lines());
    // The two fragments enclose the reason in brackets, whose wording is left open.
    EXPECT_TRUE(log().containsFragment("sound: no audio device ("));
    EXPECT_TRUE(log().containsFragment("), playing silently"));
    EXPECT_EQ(errors(), 0u);
    // The silent player has to accept the same calls and still remember the mute choice.
    player->play("win");
    player->setMuted(true);
    EXPECT_TRUE(player->muted()) << "the choice is kept all the same";
}

}  // namespace
