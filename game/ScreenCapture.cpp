/*
 * Asks for captures while Space is held, naming them by game time so that later ones don't take
 * the name of earlier ones.
 */
#include "game/ScreenCapture.h"

#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/Engine.h>

namespace game {

void ScreenCapture::update() {
    if (!engine()->input().keyHeld(Mivo::platform::scene::Key::Space)) return;
    const std::string name = "shot_" + std::to_string(engine()->time().gameTime()) + ".png";
    Mivo::platform::services().app->captureScreen((Mivo::platform::services().device.dataFolder / name).string(), 2);
}

}  // namespace game
