#pragma once

#include <string>

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/Text.h>

namespace game {

// The menu: shows the next level to play (or that more levels are coming) and
// the game's name; its buttons start the level, quit, and open the more-games
// and rate-us links. The back key quits, or closes the about panel while it is open.
//
// Scene settings: "MoreGamesURL", "RateUsURL", "Level" and "title" (objects
// with a Text), "aboutPanel" and "levelsPanel" (optional: the objects of the about panel and of
// the Levels screen, which Back closes first), "startButton"
// (optional: the play button, shown disabled when there is no level left to play).
class MenuManager : public Mivo::platform::scene::Component {
public:
    static constexpr int m_maxLevel = 10;

    std::string MoreGamesURL;
    std::string RateUsURL;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> Level;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> title;
    Mivo::platform::scene::ObjectHandle aboutPanel;
    Mivo::platform::scene::ObjectHandle levelsPanel;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Button> startButton;
    int LevelNum = 0;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void StartGame();
    void QuitGame();
    void MoreGames();
    void RateUs();
};

}  // namespace game
