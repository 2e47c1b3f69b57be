/*
 * Turns the can a little each frame toward its pouring or resting angle, whichever the water
 * spawner's stream calls for.
 */
#include "game/WateringCan.h"

#include <algorithm>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace game {

void WateringCan::configure(Mivo::platform::scene::ComponentSettings& s) {
    pourAngle = s.number("pourAngle", pourAngle);
    restAngle = s.number("restAngle", restAngle);
    turnSpeed = s.number("turnSpeed", turnSpeed);
    // Written as a negation so that NaN is refused too.
    if (!(turnSpeed > 0)) s.error("turnSpeed: must be above zero");
}

void WateringCan::update() {
    const auto* water = Mivo::platform::world::WaterSpawner::instance();
    const bool pouring = water != nullptr && water->kit() != nullptr && water->kit()->streaming();
    const float target = pouring ? pourAngle : restAngle;
    const float now = object()->rotation();
    const float step = turnSpeed * static_cast<float>(engine()->time().frameTime());
    // The clamp stops the can exactly on the target. At 60 degrees a second a 0.02 s frame turns
    // it at most 1.2 degrees, so -6 to 24 takes about half a second.
    object()->setRotation(now + std::clamp(target - now, -step, step));
}

}  // namespace game
