/*
 * Fills the component registry under fixed text names and ties MivoShare's "onClick" operation to
 * its handler method.
 */
#include "sdk/SdkComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "sdk/MivoAbout.h"
#include "sdk/MivoShare.h"

namespace Mivo {

void registerComponents(platform::scene::ComponentRegistry& registry) {
    registry.add<MivoAbout>("MivoAbout");
    registry.add<MivoShare>("MivoShare").operation("onClick", &MivoShare::onClick);
}

}  // namespace Mivo
