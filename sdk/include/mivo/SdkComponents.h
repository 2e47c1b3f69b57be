#pragma once

namespace Mivo::platform::scene {
class ComponentRegistry;
}

namespace Mivo {

// Registers the SDK's components for scene files: "MivoAbout" and "MivoShare"
// (with its operation "onClick").
void registerComponents(Mivo::platform::scene::ComponentRegistry& registry);

}  // namespace Mivo
