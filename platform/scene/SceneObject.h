#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/UiRect.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

// An object of the scene: a name, an active flag, a position and rotation, an
// optional user-interface rectangle, components and children. Made by the
// engine (Engine::createObject, or a scene file), owned by it, removed through it.
class MIVO_EXPORT SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Engine& engine, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // "Parent/Child": the names from the root down.
    std::string path() const;
    Engine& engine() const { return *m_engine; }

    bool activeSelf() const { return m_active; }
    // Active, and every parent active too.
    bool activeInHierarchy() const;
    void setActive(bool active) { m_active = active; }

    // Kept across scene loads. Marks the root of this object's tree (children go
    // with their root).
    void markPersistent();
    bool persistent() const;

    // World placement: position (z is depth, kept for 3D-shaped callers) and the
    // rotation about the axis pointing into the view, in degrees, counter-clockwise.
    Vec3 position() const { return m_position; }
    void setPosition(Vec3 p) { m_position = p; }
    void setPosition(Vec2 p) { m_position = {p.x, p.y, 0.0f}; }
    float rotation() const { return m_rotation; }
    void setRotation(float degrees) { m_rotation = degrees; }
    void rotate(float degrees) { m_rotation += degrees; }

    const std::optional<UiRect>& rect() const { return m_rect; }
    void setRect(std::optional<UiRect> rect) { m_rect = rect; }
    // Roots with a higher layer draw above and take the pointer first (overlays).
    int uiLayer() const;
    void setUiLayer(int layer) { m_uiLayer = layer; }

    SceneObject* parent() const { return m_parent; }
    const std::vector<SceneObject*>& children() const { return m_children; }
    // A child by name, or a path of names below this object ("Panel/Close").
    SceneObject* findChild(std::string_view path) const;

    // Adds a component; on a live object its creation moment runs at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(c, std::type_index(typeid(T)));
        return ref;
    }
    // Adds a component made elsewhere (by the registry).
    void addComponent(std::shared_ptr<Component> component, std::string typeName);

    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components) {
            if (c->destroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // The first component of type T on this object or below it, depth first.
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (SceneObject* child : m_children) {
            if (auto* t = child->getComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    Handle<T> componentHandle() const {
        T* t = getComponent<T>();
        return t ? t->template handleAs<T>() : Handle<T>();
    }
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return m_components; }

    Handle<SceneObject> handle() { return Handle<SceneObject>(shared_from_this()); }
    bool destroyed() const { return m_destroyed; }
    // Removes this object and its children from the scene (Engine::removeObject).
    void remove();

private:
    friend class Engine;
    void attach(std::shared_ptr<Component> component, std::type_index type);
    const SceneObject& root() const;

    Engine* m_engine;
    std::string m_name;
    bool m_active = true;
    bool m_persistent = false;
    bool m_destroyed = false;
    bool m_inWorld = false;  // in the engine's scene, not staged by a load in progress
    Vec3 m_position{};
    float m_rotation = 0;
    std::optional<UiRect> m_rect;
    int m_uiLayer = 0;
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    std::vector<std::shared_ptr<Component>> m_components;
};

using ObjectHandle = Handle<SceneObject>;

}  // namespace Mivo::platform::scene
