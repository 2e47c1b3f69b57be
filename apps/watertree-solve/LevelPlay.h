#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <mivo/platform/scene/Engine.h>

namespace game {
class TreeWater;
}

namespace solve {

// How one headless play of a level went.
struct PlayResult {
    bool won = false;
    int absorbed = 0;             // drops the tree drank by the end of the play
    double secondsToWin = 0.0;    // game time from the release to the 80th drop
    int framesAfterRelease = 0;   // frames simulated after the release
    bool adShown = false;         // a won play: the level-end ad showed (and was closed)
    double secondsToCard = -1.0;  // game time from the release to the failure screen; -1: none
    double lastDrink = -1.0;      // game time from the release to the last drop drunk; -1: none
    bool cardBeforeWin = false;   // the failure screen showed, and then the level was won
    int finalDrops = 0;           // a won play: the drops drunk once the water is done
    int stars = 0;                // a won play: the stars those drops earn
};

// Plays one level headless as a player would: the game starts as the app starts it (the
// engine set up by the game, the scene at build index 0 first), then the level is loaded,
// the pointer is held for a while away from every control, let go, and the level's release
// control is clicked. Frames are 1/60 s, so a hold of n frames turns every platform by
// n / 60 of its speed.
//
// Uses the wired services (see wireQuietServices).
class LevelPlayer {
public:
    explicit LevelPlayer(int level, int screenWidth = 540, int screenHeight = 960);
    ~LevelPlayer();

    // False, with `error()` saying why, when the level did not load or lacks a piece.
    bool ready() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Holds the pointer for round(seconds * 60) frames, then lets go (one more frame).
    void hold(double seconds);
    // Clicks the release control (two frames: press and release).
    bool release();
    // One frame of 1/60 s.
    void frame();

    // After a win: plays on until the level-end ad shows (at most two seconds) and closes
    // it as a player would; false when none showed (the ad was not loaded yet, say).
    bool closeLevelEndAd();

    bool won() const;
    int stars() const;
    // The level's failure screen is up.
    bool failed() const;
    int absorbed() const;
    // Drops still in play (released, not drunk, not out of play).
    int flowing() const;
    Mivo::platform::scene::Engine& engine() { return *m_engine; }

    // Holds, releases and plays until the win or `limitSeconds` after the release; stops
    // early once the drops still in play can no longer make up the win, or once the tree
    // has drunk nothing for eight seconds. A win plays on for its stars (the ad closed) until
    // the tree has drunk nothing for four seconds or no drop is left in play.
    static PlayResult play(int level, double holdSeconds, double limitSeconds);
    // Holds, releases and plays until the failure screen shows or the level is won, or
    // `limitSeconds` after the release; after the card, twenty seconds more (the drops drunk
    // and the last drink count those too).
    static PlayResult playToCard(int level, double holdSeconds, double limitSeconds);

private:
    game::TreeWater* tree() const;
    std::unique_ptr<Mivo::platform::scene::Engine> m_engine;
    std::string m_error;
    Mivo::platform::scene::Vec2 m_holdAt{};
};

// Wires services for headless plays as the headless app does (apps::AppServices: the SDK
// on the shipped configurations, the sandbox ad networks on game time, the host recorder
// in a data folder of the solver's own, removed by unwireServices), then a fresh settings
// store in memory and a log that drops information lines and prints each other line once
// on stderr (repeats are counted: see repeatedLogLines). With `scenes`, a scene file found
// in that folder ("Level3.json") takes the place of the compiled-in one, for trying out
// levels without a build. Wiring again lets the earlier services go first.
void wireQuietServices(const std::optional<std::filesystem::path>& scenes = std::nullopt);
// Lets the services go (their network threads stop) and removes their data folder.
void unwireServices();
// How many warning and error lines were left out as repeats.
int repeatedLogLines();

}  // namespace solve
