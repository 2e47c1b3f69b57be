#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The menu: shows the next level to play (or that more levels are coming) and
// the game's name; its buttons start the level, quit, and open the more-games
// and rate-us links. The back key quits, or closes the about panel while it is open.
//
// Scene settings: "MoreGamesURL", "RateUsURL", "Level" and "title" (objects
// with a Text), "aboutPanel" (optional: the object of the about panel), "startButton"
// (optional: the play button, shown disabled when there is no level left to play).
class MenuManager : public platform::scene::Component {
public:
    static constexpr int m_maxLevel = 10;

    std::string MoreGamesURL;
    std::string RateUsURL;
    platform::scene::Handle<platform::ui::Text> Level;
    platform::scene::Handle<platform::ui::Text> title;
    platform::scene::ObjectHandle aboutPanel;
    platform::scene::Handle<platform::ui::Button> startButton;
    int LevelNum = 0;

    void configure(platform::scene::ComponentSettings& settings) override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void StartGame();
    void QuitGame();
    void MoreGames();
    void RateUs();
};

}  // namespace game
