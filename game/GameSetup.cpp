#include "game/GameSetup.h"

#include "game/AboutInfo.h"
#include "game/Adcontrol.h"
#include "game/Boundry.h"
#include "game/GameManagerUI.h"
#include "game/LocalizedText.h"
#include "game/MenuManager.h"
#include "game/MenuWater.h"
#include "game/RotatePlatform.h"
#include "game/ScreenCapture.h"
#include "game/SpawnWater.h"
#include "game/Splash.h"
#include "game/TreeWater.h"
#include "game/WateringCan.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"
#include <mivo/SdkComponents.h>
#include "platform/world/WorldSetup.h"

namespace game {

void registerComponents(platform::scene::ComponentRegistry& registry) {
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
    registry.add<MenuWater>("MenuWater");
    registry.add<WateringCan>("WateringCan");
    registry.add<Boundry>("Boundry");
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

void setUpEngine(platform::scene::Engine& engine) {
    platform::ui::registerWidgets(engine.registry());
    Mivo::registerComponents(engine.registry());
    platform::world::registerWorldComponents(engine.registry());
    registerComponents(engine.registry());
    platform::world::addWorldSystems(engine);
    engine.addSystem(std::make_shared<platform::ui::UiSystem>());
}

}  // namespace game
