/*
 * Calls remove() on the other object of a 3D contact; its own object stays.
 */
#include "game/Boundry.h"

#include "platform/scene/SceneObject.h"

namespace game {

void Boundry::onContactBegin3D(platform::scene::SceneObject& other) { other.remove(); }

}  // namespace game
