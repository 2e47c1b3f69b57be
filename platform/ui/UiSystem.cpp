/*
 * Registers the widget types and runs them each frame over one ordered walk of the scene.
 * `widgets` rebuilds that list on each call, and it serves both drawing, which goes forward, and
 * hit testing, which goes backward, so what is painted last is hit first. `beforeUpdate` carries a
 * press across frames in `m_pressed`: the press picks the control, later frames drag it, and the
 * release clears it.
 */
#include <mivo/platform/ui/UiSystem.h>

#include <algorithm>

#include <mivo/platform/scene/ComponentRegistry.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/Shape.h>
#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/Layout.h>
#include <mivo/platform/ui/Panel.h>
#include <mivo/platform/ui/Slider.h>
#include <mivo/platform/ui/Text.h>

namespace Mivo::platform::ui {

void registerWidgets(scene::ComponentRegistry& registry) {
    registry.add<Text>("Text").operation("SetText", &Text::SetText);
    registry.add<Panel>("Panel");
    registry.add<Button>("Button").operation("Click", &Button::Click);
    registry.add<Slider>("Slider").operation("SetValue", &Slider::SetValue);
    registry.add<scene::Shape>("Shape");
}

namespace {

// Appends the object's widgets in component order, then its children's, so a child draws over its
// parent. An inactive or destroyed object cuts off its whole subtree; a disabled component drops
// only itself, and the children are still visited.
void collect(scene::SceneObject& o, std::vector<Widget*>& out) {
    if (o.destroyed() || !o.activeSelf()) return;
    for (const auto& c : o.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* w = dynamic_cast<Widget*>(c.get())) out.push_back(w);
    }
    for (scene::SceneObject* child : o.children()) collect(*child, out);
}

}  // namespace

std::vector<Widget*> UiSystem::widgets(const scene::Engine& engine) const {
    std::vector<scene::SceneObject*> roots = engine.roots();
    // Only roots are sorted, so a child's own layer has no effect here. The sort must be stable:
    // roots with layers 1, 0, 0 come out as the two zeros in their given order, then the 1.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const scene::SceneObject* a, const scene::SceneObject* b) { return a->uiLayer() < b->uiLayer(); });
    std::vector<Widget*> out;
    for (scene::SceneObject* r : roots) collect(*r, out);
    return out;
}

Widget* UiSystem::controlAt(const scene::Engine& engine, scene::Vec2 point) const {
    const std::vector<Widget*> all = widgets(engine);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Widget* w = *it;
        if (!w->isControl()) continue;
        if (screenRect(*w->object(), engine.screenWidth(), engine.screenHeight()).contains(point)) return w;
    }
    return nullptr;
}

bool UiSystem::pointerOverControl(const scene::Engine& engine) const {
    return controlAt(engine, engine.input().pointerPosition()) != nullptr;
}

void UiSystem::beforeUpdate(scene::Engine& engine) {
    const scene::Input& input = engine.input();
    if (input.pointerPressed()) {
        Widget* w = controlAt(engine, input.pressPosition());
        // A press where no control lies empties the handle, which drops any earlier press.
        m_pressed = w ? w->handleAs<Widget>() : scene::Handle<Widget>();
        if (auto p = m_pressed.lock()) p->pointerDown(input.pressPosition());
    }
    if (auto p = m_pressed.lock()) {
        // The frame of the press itself sends no drag. A press and release seen in one frame still
        // give pointerDown and then pointerUp.
        if (input.pointerHeld() && !input.pointerPressed()) p->pointerDrag(input.pointerPosition());
        // A pointer that is no longer held ends the press even when no release was reported.
        if (input.pointerReleased() || !input.pointerHeld()) {
            m_pressed.reset();
            // The click goes to the control pressed, if the press ends over it
            // and nothing has covered it since.
            const bool inside = p->object()->activeInHierarchy() &&
                                controlAt(engine, input.pointerPosition()) == p.get();
            if (auto* button = dynamic_cast<Button*>(p.get()); inside && m_onButtonClick && button != nullptr &&
                                                                 button->interactable)
                m_onButtonClick();
            p->pointerUp(input.pointerPosition(), inside);
        }
    }
}

void UiSystem::drawUi(scene::Engine& engine, scene::DrawContext& context) {
    for (Widget* w : widgets(engine)) w->draw(context);
}

std::optional<scene::Vec2> UiSystem::centerOf(const scene::Engine& engine, std::string_view name) {
    const scene::SceneObject* o = engine.find(name);
    if (o == nullptr || !o->activeInHierarchy()) return std::nullopt;
    return screenRect(*o, engine.screenWidth(), engine.screenHeight()).center();
}

}  // namespace Mivo::platform::ui
