#pragma once

#include <functional>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/ui/Panel.h>

namespace Mivo::platform::ui {

// A button: a panel that takes the pointer and, when a press ends over it,
// runs its click handlers: first the calls bound in the scene file ("onClick"),
// then those added by code, in order. Its label is a Text on a child object.
//
// Settings: those of Panel, and "pressedColor", "interactable", "onClick"
// (a list of calls, see ComponentSettings::calls).
class MIVO_EXPORT Button : public Panel {
public:
    using Handler = std::function<void()>;

    void configure(scene::ComponentSettings& settings) override;
    bool isControl() const override { return true; }

    void addClickHandler(Handler handler) { m_handlers.push_back(std::move(handler)); }
    void clearClickHandlers() { m_handlers.clear(); }
    // Runs the click handlers, as a press that ended over the button does;
    // nothing while the button is not interactable.
    void click();
    // The operation scene files call.
    void Click() { click(); }

    bool interactable = true;
    bool pressed() const { return m_pressed; }
    std::size_t handlerCount() const { return m_bound.size() + m_handlers.size(); }

    void pointerDown(scene::Vec2) override { m_pressed = true; }
    void pointerUp(scene::Vec2, bool inside) override;

    scene::Color pressedColor{0, 0, 0, 0};  // a darker colour when left out

protected:
    void drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) override;

private:
    std::vector<scene::BoundCall> m_bound;
    std::vector<Handler> m_handlers;
    bool m_pressed = false;
};

}  // namespace Mivo::platform::ui
