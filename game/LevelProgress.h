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
    // A win of level `won`: stores the level after it when that is further than the stored
    // one (the stored level plus one when the player plays on; a replayed level's win
    // neither lowers the progress nor skips the levels between), and returns the stored
    // value; `durable` says whether the store made it durable (true when nothing changed).
    static int raise(int won, bool* durable = nullptr);
};

}  // namespace game
