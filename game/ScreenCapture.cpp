/*
 * Requests one capture per frame while Space is held, named by game time.
 */
#include "game/ScreenCapture.h"

#include "platform/core/Services.h"
#include "platform/scene/Engine.h"

namespace game {

void ScreenCapture::update() {
    if (!engine()->input().keyHeld(platform::scene::Key::Space)) return;
    // to_string writes six decimals, so 1.5 seconds gives shot_1.500000.png.
    const std::string name = "shot_" + std::to_string(engine()->time().gameTime()) + ".png";
    platform::services().app->captureScreen((platform::services().device.dataFolder / name).string(), 2);
}

}  // namespace game
