/*
 * Keeps scene objects linked in a tree through raw parent and child pointers, while sharing
 * ownership of each object's components. Path, activity, persistence and layer are not cached:
 * they are worked out on each call by climbing the parents, so they follow the tree as it stands.
 * Adding a component or removing the object ends in a call to the engine, so the engine must still
 * be alive then.
 */
#include <mivo/platform/scene/SceneObject.h>

#include <mivo/platform/scene/Engine.h>

namespace Mivo::platform::scene {

SceneObject::SceneObject(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {}

SceneObject::~SceneObject() {
    // A component kept alive elsewhere must not reach back into a freed object.
    for (auto& c : m_components) c->m_object = nullptr;
}

std::string SceneObject::path() const {
    std::string p = m_name;
    // Grows from the leaf upward: for Close under Panel under Menu, p is "Close", then
    // "Panel/Close", then "Menu/Panel/Close".
    for (const SceneObject* o = m_parent; o != nullptr; o = o->m_parent) p = o->m_name + "/" + p;
    return p;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->m_parent) {
        if (!o->m_active) return false;
    }
    return true;
}

const SceneObject& SceneObject::root() const {
    const SceneObject* o = this;
    while (o->m_parent != nullptr) o = o->m_parent;
    return *o;
}

void SceneObject::markPersistent() { const_cast<SceneObject&>(root()).m_persistent = true; }

bool SceneObject::persistent() const { return root().m_persistent; }

// Read from the root, so a layer stored on a child has no effect while it has a parent.
int SceneObject::uiLayer() const { return root().m_uiLayer; }

SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // With no slash left, find gives npos and substr takes the whole remainder as the last
        // name.
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->m_children) {
            // Among live children with the same name the first wins, and the search never comes
            // back to try a later one.
            if (!c->m_destroyed && c->m_name == part) {
                next = c;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path never leaves this object and yields null, not the object itself.
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

void SceneObject::attach(std::shared_ptr<Component> component, std::type_index type) {
    addComponent(std::move(component), m_engine->registry().nameOf(type));
}

void SceneObject::addComponent(std::shared_ptr<Component> component, std::string typeName) {
    if (!component) return;
    // The back pointer, type name and destroyed flag are set before the engine is told, so
    // whatever it runs on the component finds them filled in.
    component->m_object = this;
    component->m_typeName = std::move(typeName);
    component->m_destroyed = m_destroyed;
    // Copied, not moved, because the component is dereferenced again on the next line.
    m_components.push_back(component);
    m_engine->componentAdded(*this, *component);
}

Component* SceneObject::getComponent(std::string_view typeName) const {
    for (const auto& c : m_components) {
        if (!c->destroyed() && c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

void SceneObject::remove() { m_engine->removeObject(*this); }

}  // namespace Mivo::platform::scene
