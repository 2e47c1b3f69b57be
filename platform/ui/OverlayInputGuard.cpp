#include <mivo/platform/ui/OverlayInputGuard.h>

#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/Engine.h>

namespace Mivo::platform::ui {

void OverlayInputGuard::beforeUpdate(scene::Engine& engine) {
    const std::shared_ptr<OverlayHost>& overlays = services().overlays;
    const OverlayId top = overlays ? overlays->topFullScreen() : 0;
    const bool owned = top != 0 || m_ownedLastFrame;
    m_ownedLastFrame = top != 0;
    if (!owned) return;
    scene::Input& input = engine.input();
    if (top != 0 && input.backKeyDown()) {
        overlays->pressClose(top);
        // Closed within this claimed frame: the next one is the scene's again (unless the
        // close put up another overlay).
        m_ownedLastFrame = overlays->topFullScreen() != 0;
    }
    input.claim();
}

}  // namespace Mivo::platform::ui
