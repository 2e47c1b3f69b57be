#pragma once

#include <string>

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/ui/Slider.h>
#include <mivo/platform/ui/Text.h>

namespace game {

// The level's screen: the title with the stored level, the win and failure texts, the
// progress bar fed by the drops the tree has drunk, and the buttons' operations (restart,
// next level, menu, more games). The back key goes to the menu.
//
// Scene settings: "slider" (an object with a Slider), "MoreGamesURL", "title", "success",
// "fail" (objects with a Text), "count" (optional: a Text on the bar that reads "57 / 80").
class GameManagerUI : public Mivo::platform::scene::Component {
public:
    Mivo::platform::scene::Handle<Mivo::platform::ui::Slider> slider;
    std::string MoreGamesURL;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> title;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> success;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> fail;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> count;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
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
