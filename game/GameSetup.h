#pragma once

namespace Mivo::platform::scene {
class ComponentRegistry;
class Engine;
}  // namespace Mivo::platform::scene

namespace game {

// Registers the game's components under their names, with the operations
// that the scenes' buttons call.
void registerComponents(Mivo::platform::scene::ComponentRegistry& registry);

// Makes an engine ready for the game: the widgets, the world's, the SDK's and the game's
// components registered, the physics and the user interface added. The caller starts it.
void setUpEngine(Mivo::platform::scene::Engine& engine);

}  // namespace game
