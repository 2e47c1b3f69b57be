/*
 * Builds each overlay as a small tree of widgets under its own root object and keeps the root's
 * handle and the content in `m_shown`, keyed by id. Clicks on the widgets and the scripted
 * `pressBody` and `pressClose` end in the same two functions, `clickedByPlayer` and
 * `closedByPlayer`, which look the id up again and run the content's callbacks. A root can die
 * without `close` being called, so queries check that it is alive as well as listed.
 */
#include <mivo/platform/ui/WidgetOverlayHost.h>

#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/Panel.h>
#include <mivo/platform/ui/Text.h>

namespace Mivo::platform::ui {
namespace {

scene::UiRect rectAt(scene::Vec2 anchor, scene::Vec2 pivot, scene::Vec2 size, scene::Vec2 offset = {}) {
    scene::UiRect r;
    r.anchor = anchor;
    r.pivot = pivot;
    r.size = size;
    r.offset = offset;
    return r;
}

scene::UiRect filling(float inset = 0) {
    scene::UiRect r;
    r.stretch = true;
    r.inset = inset;
    return r;
}

Text& addText(scene::Engine& engine, scene::SceneObject& parent, const std::string& name, const std::string& text,
              scene::UiRect rect, float size, scene::Color color, bool bold) {
    scene::SceneObject& o = engine.createObject(name, &parent);
    o.setRect(rect);
    Text& t = o.addComponent<Text>(text);
    t.style.size = size;
    t.style.color = color;
    t.style.bold = bold;
    return t;
}

}  // namespace

OverlayId WidgetOverlayHost::show(OverlayContent content) {
    // Ids start at 1, which leaves 0 free for `topFullScreen` to mean none.
    const OverlayId id = m_next++;
    scene::SceneObject& root = m_engine.createObject("Overlay" + std::to_string(id));
    root.markPersistent();
    // Later overlays lie above earlier ones: id 1 gets layer 1001, id 2 gets 1002.
    root.setUiLayer(kLayer + id);
    const scene::Color ink{255, 255, 255, 255};

    if (content.kind == OverlayContent::Kind::Banner) {
        const bool top = content.edge == OverlayContent::Edge::Top;
        root.setRect(rectAt({0.5f, top ? 0.0f : 1.0f}, {0.5f, top ? 0.0f : 1.0f}, {720, 112}));
        // Both kinds of overlay name this object "Body" and its text "Message"; `setBody` finds
        // the text by that path.
        scene::SceneObject& body = m_engine.createObject("Body", &root);
        body.setRect(filling());
        Button& b = body.addComponent<Button>();
        b.color = {36, 52, 96, 240};
        b.colorBottom = {24, 34, 70, 240};
        // The handler holds the id, not the entry, which does not exist yet at this point. A click
        // after the entry is erased finds nothing and does nothing.
        b.addClickHandler([this, id] { clickedByPlayer(id); });
        addText(m_engine, body, "Title", content.title, rectAt({0.5f, 0.0f}, {0.5f, 0.0f}, {680, 56}, {0, 8}), 30, ink,
                true);
        addText(m_engine, body, "Message", content.body, rectAt({0.5f, 1.0f}, {0.5f, 1.0f}, {680, 44}, {0, -8}), 22,
                {210, 222, 250, 255}, false);
    } else {
        root.setRect(filling());
        Panel& dim = root.addComponent<Panel>();
        dim.color = {10, 16, 30, 200};
        dim.blocksPointer = true;
        scene::SceneObject& body = m_engine.createObject("Body", &root);
        body.setRect(rectAt({0.5f, 0.5f}, {0.5f, 0.5f}, {600, 860}));
        Button& card = body.addComponent<Button>();
        card.color = {255, 255, 255, 255};
        card.colorBottom = {226, 236, 248, 255};
        card.corner = 36;
        card.shadow = {0, 0, 0, 90};
        card.shadowOffset = {0, 10};
        card.addClickHandler([this, id] { clickedByPlayer(id); });
        addText(m_engine, body, "Title", content.title, rectAt({0.5f, 0.0f}, {0.5f, 0.0f}, {520, 120}, {0, 120}), 48,
                {30, 44, 80, 255}, true);
        addText(m_engine, body, "Message", content.body, rectAt({0.5f, 0.5f}, {0.5f, 0.5f}, {520, 420}, {0, 40}), 30,
                {70, 84, 120, 255}, false);
        scene::SceneObject& close = m_engine.createObject("Close", &root);
        // Placed from the same centre as the card, whose half size is 300 by 430. The button's
        // centre is thus 30 inside the right and top edges, and its half size of 42 makes it stick
        // out by 12 on both.
        close.setRect(rectAt({0.5f, 0.5f}, {0.5f, 0.5f}, {84, 84}, {270, -400}));
        Button& x = close.addComponent<Button>();
        x.shape = Panel::Shape::Ellipse;
        x.color = {230, 76, 76, 255};
        x.border = {255, 255, 255, 255};
        x.borderWidth = 5;
        x.addClickHandler([this, id] { closedByPlayer(id); });
        scene::UiRect full = filling();
        addText(m_engine, close, "Label", content.closeLabel, full, 36, ink, true);
    }
    // The content is moved only now, since the texts above are read from it.
    m_shown.emplace(id, Shown{root.handle(), std::move(content)});
    return id;
}

// Does not call `onClose`; only `closedByPlayer` does. An entry whose root is already gone is
// still erased and gives true.
bool WidgetOverlayHost::close(OverlayId id) {
    auto it = m_shown.find(id);
    if (it == m_shown.end()) return false;
    if (auto* r = it->second.root.get()) r->remove();
    m_shown.erase(it);
    return true;
}

bool WidgetOverlayHost::isShown(OverlayId id) const {
    auto it = m_shown.find(id);
    return it != m_shown.end() && it->second.root.alive();
}

std::vector<OverlayId> WidgetOverlayHost::shown() const {
    std::vector<OverlayId> ids;
    for (const auto& [id, s] : m_shown) {
        if (s.root.alive()) ids.push_back(id);
    }
    return ids;
}

// The map is ordered by id, so walking it backward meets the newest overlay, on the highest layer,
// first. With a full-screen 1 and a banner 2 shown, the result is 1.
OverlayId WidgetOverlayHost::topFullScreen() const {
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if (it->second.content.kind == OverlayContent::Kind::FullScreen && it->second.root.alive()) return it->first;
    }
    return 0;
}

bool WidgetOverlayHost::setBody(OverlayId id, const std::string& body) {
    scene::SceneObject* r = isShown(id) ? root(id) : nullptr;
    scene::SceneObject* message = r ? r->findChild("Body/Message") : nullptr;
    Text* text = message ? message->getComponent<Text>() : nullptr;
    if (text == nullptr) return false;
    text->setText(body);
    // Keeps the stored content in step with the text on screen. The index cannot add an entry,
    // because `isShown` has already found this id.
    m_shown[id].content.body = body;
    return true;
}

scene::SceneObject* WidgetOverlayHost::root(OverlayId id) const {
    auto it = m_shown.find(id);
    return it == m_shown.end() ? nullptr : it->second.root.get();
}

void WidgetOverlayHost::closedByPlayer(OverlayId id) {
    auto it = m_shown.find(id);
    if (it == m_shown.end()) return;
    // Taken out before `close` erases the entry that owns it. The callback then runs with the
    // overlay already gone from the map, so it may show or close others.
    auto onClose = std::move(it->second.content.onClose);
    close(id);
    if (onClose) onClose();
}

void WidgetOverlayHost::clickedByPlayer(OverlayId id) {
    auto it = m_shown.find(id);
    if (it == m_shown.end()) return;
    // A copy, because the callback may close this overlay and so destroy the stored function while
    // it runs. The click alone does not close the overlay.
    auto onClick = it->second.content.onClick;
    if (onClick) onClick();
}

bool WidgetOverlayHost::pressClose(OverlayId id) {
    // A banner has no close button, so it is refused here; `pressBody` accepts both kinds.
    if (!isShown(id) || m_shown[id].content.kind != OverlayContent::Kind::FullScreen) return false;
    closedByPlayer(id);
    return true;
}

bool WidgetOverlayHost::pressBody(OverlayId id) {
    if (!isShown(id)) return false;
    clickedByPlayer(id);
    return true;
}

}  // namespace Mivo::platform::ui
