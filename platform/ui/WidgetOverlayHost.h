#pragma once

#include <map>

#include <mivo/Export.h>
#include <mivo/platform/core/OverlayHost.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneObject.h>

namespace Mivo::platform::ui {

// Overlays drawn by the engine's widgets: each is a persistent root object on a
// layer above every scene (so it survives scene loads and takes the pointer
// first). A banner is a strip at the bottom or top of the screen; a full-screen
// overlay dims the scene, shows a card, and has a close button.
class MIVO_EXPORT WidgetOverlayHost final : public OverlayHost {
public:
    static constexpr int kLayer = 1000;

    explicit WidgetOverlayHost(scene::Engine& engine) : m_engine(engine) {}

    OverlayId show(OverlayContent content) override;
    bool close(OverlayId id) override;
    bool isShown(OverlayId id) const override;
    std::vector<OverlayId> shown() const override;
    OverlayId topFullScreen() const override;
    bool setBody(OverlayId id, const std::string& body) override;
    bool pressClose(OverlayId id) override;
    bool pressBody(OverlayId id) override;

    // The overlay's root object (for tests and scripted clicks: its body button
    // is named "Body", its close button "Close").
    scene::SceneObject* root(OverlayId id) const;

private:
    struct Shown {
        scene::ObjectHandle root;
        OverlayContent content;
    };
    void closedByPlayer(OverlayId id);
    void clickedByPlayer(OverlayId id);

    scene::Engine& m_engine;
    OverlayId m_next = 1;
    std::map<OverlayId, Shown> m_shown;
};

}  // namespace Mivo::platform::ui
