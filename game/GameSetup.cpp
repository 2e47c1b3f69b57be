/*
 * Wires the game into the engine. registerComponents ties component names to types and operation
 * names to methods, and setUpEngine calls it along with the platform's and the SDK's
 * registrations, all into the engine's one registry. Only then does it add the systems, whose
 * order matters for who gets the input first.
 */
#include "game/GameSetup.h"

#include "game/AboutInfo.h"
#include "game/Adcontrol.h"
#include "game/Boundry.h"
#include "game/FailScreen.h"
#include "game/GameSounds.h"
#include "game/HintButton.h"
#include "game/MuteButton.h"
#include "game/TreeLook.h"
#include "game/GameManagerUI.h"
#include "game/LevelSelect.h"
#include "game/LocalizedText.h"
#include "game/MenuManager.h"
#include "game/MenuWater.h"
#include "game/RotatePlatform.h"
#include "game/SaveNotice.h"
#include "game/ScreenCapture.h"
#include "game/SpawnWater.h"
#include "game/Stars.h"
#include "game/Splash.h"
#include "game/TreeWater.h"
#include "game/WateringCan.h"
#include <mivo/platform/audio/SoundPlayer.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/OverlayInputGuard.h>
#include <mivo/platform/ui/UiSystem.h>
#include <mivo/SdkComponents.h>
#include <mivo/platform/world/WorldSetup.h>

namespace game {

// An operation belongs to the component added just before it in the chain, so "MoreGames" can
// stand under both MenuManager and GameManagerUI, each with its own method. The strings are what
// scenes use: renaming a class or a method here must leave its string alone, or the scenes have to
// change with it.
void registerComponents(Mivo::platform::scene::ComponentRegistry& registry) {
    registry.add<Splash>("Splash");
    registry.add<MenuManager>("MenuManager")
        .operation("StartGame", &MenuManager::StartGame)
        .operation("QuitGame", &MenuManager::QuitGame)
        .operation("MoreGames", &MenuManager::MoreGames)
        .operation("RateUs", &MenuManager::RateUs);
    registry.add<LocalizedText>("LocalizedText");
    registry.add<ScreenCapture>("ScreenCapture");
    registry.add<AboutInfo>("AboutInfo");
    registry.add<SpawnWater>("SpawnWater")
        .operation("SpawnReady", &SpawnWater::SpawnReady)
        .operation("WaterScore", &SpawnWater::WaterScore);
    registry.add<RotatePlatform>("RotatePlatform");
    registry.add<TreeWater>("TreeWater");
    registry.add<TreeLook>("TreeLook");
    registry.add<StarRow>("StarRow");
    // PlayLevel takes the level number as an argument, so one operation serves all the tiles; the
    // method checks the number again before it loads anything.
    registry.add<LevelSelect>("LevelSelect").operation("PlayLevel", &LevelSelect::PlayLevel);
    registry.add<FailScreen>("FailScreen");
    // Only the button's own call is an operation. The hint's reward and the end of its video come
    // in through the ad listener instead.
    registry.add<HintButton>("HintButton").operation("ShowHint", &HintButton::ShowHint);
    registry.add<MuteButton>("MuteButton").operation("Toggle", &MuteButton::Toggle);
    registry.add<MenuWater>("MenuWater");
    registry.add<WateringCan>("WateringCan");
    registry.add<Boundry>("Boundry");
    registry.add<SaveNotice>("SaveNotice");
    registry.add<GameManagerUI>("GameManagerUI")
        .operation("LoadMenu", &GameManagerUI::LoadMenu)
        .operation("Restart", &GameManagerUI::Restart)
        .operation("NextLevel", &GameManagerUI::NextLevel)
        .operation("MoreGames", &GameManagerUI::MoreGames);
    registry.add<Adcontrol>("Adcontrol")
        .operation("RequestBanner", &Adcontrol::RequestBanner)
        .operation("RequestInterstitial", &Adcontrol::RequestInterstitial)
        .operation("RequestRewardBasedVideo", &Adcontrol::RequestRewardBasedVideo)
        .operation("ShowInterstitial", &Adcontrol::ShowInterstitial)
        .operation("ShowRewardBasedVideo", &Adcontrol::ShowRewardBasedVideo);
}

// Call it once for an engine, before the caller starts it.
void setUpEngine(Mivo::platform::scene::Engine& engine) {
    Mivo::platform::ui::registerWidgets(engine.registry());
    Mivo::registerComponents(engine.registry());
    Mivo::platform::world::registerWorldComponents(engine.registry());
    registerComponents(engine.registry());
    Mivo::platform::world::addWorldSystems(engine);
    auto ui = std::make_shared<Mivo::platform::ui::UiSystem>();
    // One listener on the user interface gives button clicks their sound, so the operations above
    // need not play it themselves. It captures nothing and fetches the sound player at each click,
    // so it holds no object that could be gone by then.
    ui->setButtonClickListener([] { Mivo::platform::audio::soundPlayer().play(GameSounds::kButton); });
    engine.addSystem(ui);
    // After the user interface: an ad's own buttons take their clicks first.
    engine.addSystem(std::make_shared<Mivo::platform::ui::OverlayInputGuard>());
}

}  // namespace game
