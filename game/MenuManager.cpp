#include "game/MenuManager.h"

#include "game/GameSounds.h"
#include "game/LevelProgress.h"
#include <mivo/platform/audio/SoundPlayer.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/MIVOLocalization.h>

namespace game {

using Mivo::MIVOLocalization;

void MenuManager::configure(Mivo::platform::scene::ComponentSettings& s) {
    MoreGamesURL = s.string("MoreGamesURL");
    RateUsURL = s.string("RateUsURL");
    Level = s.component<Mivo::platform::ui::Text>("Level", true);
    title = s.component<Mivo::platform::ui::Text>("title", true);
    aboutPanel = s.object("aboutPanel");
    levelsPanel = s.object("levelsPanel");
    startButton = s.component<Mivo::platform::ui::Button>("startButton");
}

void MenuManager::start() {
    LevelNum = LevelProgress::stored();
    if (auto* label = Level.get()) {
        label->setText(LevelNum > m_maxLevel ? MIVOLocalization::getString("comesoon")
                                             : MIVOLocalization::getString("level") + " " + std::to_string(LevelNum));
    }
    if (auto* t = title.get()) t->setText(MIVOLocalization::getString("appname"));
    // Starting does nothing after the last level: the button says so by its look.
    if (auto* button = startButton.get()) button->interactable = LevelNum <= m_maxLevel;
    Mivo::platform::audio::soundPlayer().playLoop(GameSounds::kMenuLoop);
}

// The menu's loop is the menu's: a level plays without it.
void MenuManager::onDestroy() { Mivo::platform::audio::soundPlayer().stopLoop(); }

void MenuManager::update() {
    if (!engine()->input().backKeyDown()) return;
    // Back leaves the panel on top first, as a player expects; decided here, in one
    // place, so that one press never both closes the panel and quits.
    for (const auto* handle : {&aboutPanel, &levelsPanel}) {
        if (auto* panel = handle->get(); panel != nullptr && panel->activeSelf()) {
            panel->setActive(false);
            return;
        }
    }
    QuitGame();
}

void MenuManager::StartGame() {
    if (LevelNum <= m_maxLevel) engine()->loadScene(LevelNum);
}

void MenuManager::QuitGame() { Mivo::platform::services().app->quit(); }

void MenuManager::MoreGames() { Mivo::platform::services().app->openUrl(MoreGamesURL); }

void MenuManager::RateUs() { Mivo::platform::services().app->openUrl(RateUsURL); }

}  // namespace game
