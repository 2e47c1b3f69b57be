#pragma once

namespace game {

// The game's progress: the stored level, the number of the next level to play,
// kept in the settings store under "Level". 1 on a fresh install; it only grows, up to
// one past the last level (all played). A stored value outside that is read as the
// nearest one, with a warning.
class LevelProgress {
public:
    static constexpr const char* kKey = "Level";
    // One past the last level: every level has been won.
    static constexpr int kMostLevel = 11;
    // The stored level, 1 when none is stored.
    static int stored();
    // Whether the scene of build index `level` is a replay: a level below the stored one,
    // which the Levels screen plays again (the game otherwise plays the stored level).
    static bool replaying(int level);
    // The level a scene plays, as its title names it: the replayed level, else the stored.
    static int played(int level);
    // A win in the scene of build index `won`: the stored level plus one, as the player
    // plays on; a replay's win keeps the progress as it is (it neither lowers it nor skips
    // the levels between). Returns the stored value; `durable` says whether the store made
    // it durable (true when nothing changed).
    static int raise(int won, bool* durable = nullptr);
};

}  // namespace game
