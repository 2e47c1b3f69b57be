#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Text.h"

namespace game {

// Stands in for the level screen until the puzzle is in: shows the level's
// number in its "title" text, and goes back to the menu on the back key or
// its button. Scene settings: "title" (an object with a Text), "number".
class PlaceholderLevel : public platform::scene::Component {
public:
    platform::scene::Handle<platform::ui::Text> title;
    int number = 0;

    void configure(platform::scene::ComponentSettings& settings) override;
    void start() override;
    void update() override;
    void LoadMenu();
};

}  // namespace game
