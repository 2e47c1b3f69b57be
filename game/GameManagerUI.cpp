/*
 * Drives a level's texts, progress bar and scene changes. configure binds the scene settings to
 * handles, start writes the localised texts once, and update then polls the water each frame to
 * move the bar and the count. Widgets are fetched through their handles at each use, and one that
 * is gone is skipped.
 */
#include "game/GameManagerUI.h"

#include "game/LevelProgress.h"
#include "game/SpawnWater.h"
#include "game/TreeWater.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/MIVOLocalization.h>

namespace game {

using Mivo::MIVOLocalization;

void GameManagerUI::configure(Mivo::platform::scene::ComponentSettings& s) {
    slider = s.component<Mivo::platform::ui::Slider>("slider", true);
    MoreGamesURL = s.string("MoreGamesURL");
    title = s.component<Mivo::platform::ui::Text>("title", true);
    success = s.component<Mivo::platform::ui::Text>("success", true);
    fail = s.component<Mivo::platform::ui::Text>("fail", true);
    count = s.component<Mivo::platform::ui::Text>("count");
}

void GameManagerUI::start() {
    if (auto* t = title.get()) t->setText(MIVOLocalization::getString("title") + " " + std::to_string(LevelProgress::played(engine()->activeSceneBuildIndex())));
    if (auto* t = success.get()) t->setText(MIVOLocalization::getString("success"));
    if (auto* t = fail.get()) t->setText(MIVOLocalization::getString("fail"));
}

void GameManagerUI::update() {
    const SpawnWater* spawn = SpawnWater::instance.get();
    // With no SpawnWater present the drops count as 0, so the bar shows empty. The bar works in
    // percent: half the drops needed to win sets it to 50.
    const float drops = spawn != nullptr ? spawn->waterDrop() : 0.0f;
    // Not clamped here: the slider's range limits what it shows.
    if (auto* bar = slider.get()) bar->setValue(drops / static_cast<float>(TreeWater::kDropsToWin) * 100.0f);
    // The count the bar fills towards its goal: "57 / 80", past the goal too.
    if (auto* t = count.get(); t != nullptr && static_cast<int>(drops) != m_countShown) {
        // The text is rebuilt only when the whole number changes, not every frame. m_countShown
        // starts at -1, so the first frame writes the count even at 0 drops.
        m_countShown = static_cast<int>(drops);
        t->setText(std::to_string(m_countShown) + " / " + std::to_string(TreeWater::kDropsToWin));
    }
    if (engine()->input().backKeyDown()) LoadMenu();
}

void GameManagerUI::LoadMenu() { engine()->loadScene("Menu"); }

// Reloading the active scene by its name starts the level afresh.
void GameManagerUI::Restart() { engine()->loadScene(engine()->activeSceneName()); }

void GameManagerUI::NextLevel() { engine()->loadScene(engine()->activeSceneBuildIndex() + 1); }

void GameManagerUI::MoreGames() { Mivo::platform::services().app->openUrl(MoreGamesURL); }

}  // namespace game
