#include "game/GameSetup.h"

#include "game/AboutInfo.h"
#include "game/LocalizedText.h"
#include "game/MenuManager.h"
#include "game/PlaceholderLevel.h"
#include "game/ScreenCapture.h"
#include "game/Splash.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"
#include "sdk/SdkComponents.h"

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
    registry.add<PlaceholderLevel>("PlaceholderLevel").operation("LoadMenu", &PlaceholderLevel::LoadMenu);
    registry.add<AboutInfo>("AboutInfo");
}

void setUpEngine(platform::scene::Engine& engine) {
    platform::ui::registerWidgets(engine.registry());
    Mivo::registerComponents(engine.registry());
    registerComponents(engine.registry());
    engine.addSystem(std::make_shared<platform::ui::UiSystem>());
}

}  // namespace game
