#pragma once

namespace game {

// The names of the game's sounds, as the sound player finds them (see watertree-sounds).
class GameSounds {
public:
    static constexpr const char* kDrink = "drink";
    static constexpr const char* kRelease = "release";
    static constexpr const char* kWin = "win";
    static constexpr const char* kMiss = "miss";
    static constexpr const char* kButton = "button";
    static constexpr const char* kMenuLoop = "menu";
    // Drinking is heard at most this often, not once a drop: eighty drops in a second
    // would be a buzz.
    static constexpr double kDrinkInterval = 0.14;
};

}  // namespace game
