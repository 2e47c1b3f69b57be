/*
 * Acts as contact begins, removing the other object, not its own.
 */
#include "game/Boundry.h"

#include <mivo/platform/scene/SceneObject.h>

namespace game {

void Boundry::onContactBegin3D(Mivo::platform::scene::SceneObject& other) { other.remove(); }

}  // namespace game
