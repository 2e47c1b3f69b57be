#pragma once

#include <mivo/Export.h>
#include <mivo/platform/core/OverlayHost.h>
#include <mivo/platform/scene/EngineSystem.h>

namespace Mivo::platform::ui {

// While a full-screen overlay (an interstitial or a rewarded ad) is on screen it owns the
// input: the back key closes it as its close button would, and no key or pointer input of
// that frame reaches the scene beneath (Input::claim), so Back neither leaves the level nor
// quits the app behind an ad. The overlay's own buttons still work: the user interface has
// turned the pointer into clicks before the guard claims the frame. The frame in which the
// overlay went away is claimed too, so the press that closed it does nothing else.
//
// Add it after the UiSystem; it asks services().overlays each frame.
class MIVO_EXPORT OverlayInputGuard final : public scene::EngineSystem {
public:
    void beforeUpdate(scene::Engine& engine) override;

private:
    bool m_ownedLastFrame = false;
};

}  // namespace Mivo::platform::ui
