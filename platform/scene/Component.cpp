/*
 * Reaches the engine through the owning object, null without one, and gives some optional hooks
 * empty bodies for subclasses to override.
 */
#include <mivo/platform/scene/Component.h>

#include <mivo/platform/scene/SceneObject.h>

namespace Mivo::platform::scene {

Engine* Component::engine() const { return m_object ? &m_object->engine() : nullptr; }

void Component::configure(ComponentSettings&) {}
void Component::onContactBegin2D(SceneObject&) {}
void Component::onContactBegin3D(SceneObject&) {}
void Component::draw(DrawContext&) {}

}  // namespace Mivo::platform::scene
