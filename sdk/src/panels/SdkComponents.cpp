#include <mivo/SdkComponents.h>

#include <mivo/platform/scene/ComponentRegistry.h>
#include <mivo/MivoAbout.h>
#include <mivo/MivoShare.h>

namespace Mivo {

void registerComponents(Mivo::platform::scene::ComponentRegistry& registry) {
    registry.add<MivoAbout>("MivoAbout");
    registry.add<MivoShare>("MivoShare").operation("onClick", &MivoShare::onClick);
}

}  // namespace Mivo
