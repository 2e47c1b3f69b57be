#pragma once

#include <mivo/Export.h>

namespace Mivo::platform::scene {
class ComponentRegistry;
}

namespace Mivo {

// Registers the SDK's components for scene files: "MivoAbout" and "MivoShare"
// (with its operation "onClick").
MIVO_EXPORT void registerComponents(Mivo::platform::scene::ComponentRegistry& registry);

}  // namespace Mivo
