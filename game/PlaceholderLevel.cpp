/*
 * Writes the level's title once at the start, then watches the back key each frame; the key leaves
 * through LoadMenu.
 */
#include "game/PlaceholderLevel.h"

#include "platform/scene/ComponentSettings.h"
#include "platform/scene/Engine.h"
#include "sdk/MIVOLocalization.h"

namespace game {

void PlaceholderLevel::configure(platform::scene::ComponentSettings& s) {
    title = s.component<platform::ui::Text>("title", true);
    number = s.integer("number", number);
}

void PlaceholderLevel::start() {
    // With number 3 the text is the localised title, a space and 3.
    if (auto* t = title.get()) t->setText(Mivo::MIVOLocalization::getString("title") + " " + std::to_string(number));
}

void PlaceholderLevel::update() {
    if (engine()->input().backKeyDown()) LoadMenu();
}

void PlaceholderLevel::LoadMenu() { engine()->loadScene("Menu"); }

}  // namespace game
