#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/scene/EngineSystem.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/Vector.h>
#include <mivo/platform/ui/Widget.h>

namespace Mivo::platform::scene {
class ComponentRegistry;
}

namespace Mivo::platform::ui {

// Registers the widgets (and the world Shape) under their names: "Text",
// "Panel", "Button", "Slider", "Shape".
MIVO_EXPORT void registerWidgets(scene::ComponentRegistry& registry);

// The user interface's part of the frame loop: draws the widgets above the world
// (root objects by their layer, then in scene order; parents before children),
// turns pointer presses into clicks on the topmost control, and answers whether
// the pointer is over a control. Add one to each engine:
//   engine.addSystem(std::make_shared<ui::UiSystem>());
class MIVO_EXPORT UiSystem final : public scene::EngineSystem {
public:
    void beforeUpdate(scene::Engine& engine) override;
    void drawUi(scene::Engine& engine, scene::DrawContext& context) override;
    bool pointerOverControl(const scene::Engine& engine) const override;

    // The topmost active control under a screen point.
    Widget* controlAt(const scene::Engine& engine, scene::Vec2 point) const;
    // The centre of a live, active object's rectangle, by name or path (for
    // scripted clicks); absent when it is not on the screen.
    static std::optional<scene::Vec2> centerOf(const scene::Engine& engine, std::string_view name);

    // Told of every click that a player's press gives an interactable button (the game
    // plays its button sound), before the button's own handlers run.
    void setButtonClickListener(std::function<void()> listener) { m_onButtonClick = std::move(listener); }

private:
    // Active widgets in drawing order.
    std::vector<Widget*> widgets(const scene::Engine& engine) const;
    scene::Handle<Widget> m_pressed;
    std::function<void()> m_onButtonClick;
};

}  // namespace Mivo::platform::ui
