#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

// The level's screen: the title with the stored level, the win and failure texts, the
// progress bar fed by the drops the tree has drunk, and the buttons' operations (restart,
// next level, menu, more games). The back key goes to the menu.
//
// Scene settings: "slider" (an object with a Slider), "MoreGamesURL", "title", "success",
// "fail" (objects with a Text), "count" (optional: a Text on the bar that reads "57 / 80").
class GameManagerUI : public platform::scene::Component {
public:
    platform::scene::Handle<platform::ui::Slider> slider;
    std::string MoreGamesURL;
    platform::scene::Handle<platform::ui::Text> title;
    platform::scene::Handle<platform::ui::Text> success;
    platform::scene::Handle<platform::ui::Text> fail;
    platform::scene::Handle<platform::ui::Text> count;

    void configure(platform::scene::ComponentSettings& settings) override;
    void start() override;
    void update() override;

    void LoadMenu();
    void Restart();
    void NextLevel();
    void MoreGames();

private:
    int m_countShown = -1;
};

}  // namespace game
