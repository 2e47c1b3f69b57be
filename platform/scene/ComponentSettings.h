#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <mivo/Export.h>
#include <mivo/platform/scene/Color.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

class ComponentRegistry;

// What settings can look up while a scene loads: the objects of the scene
// being loaded (and the persistent ones), and the registry.
class MIVO_EXPORT SceneResolver {
public:
    virtual ~SceneResolver() = default;
    // "Name" finds the first object of that name, depth first; "Root/Child" a path.
    virtual SceneObject* findObject(std::string_view path) const = 0;
    virtual const ComponentRegistry& registry() const = 0;
};

// A button's bound call, ready to run. It holds its target weakly: a target
// that is gone is skipped.
struct MIVO_EXPORT BoundCall {
    std::string description;  // "Menu.MenuManager.StartGame"
    std::function<void()> invoke;
};

// The settings of one component in a scene file, read by its `configure`.
//
// Every getter takes a fallback for a setting the file leaves out. A setting of
// the wrong kind, a reference to an object that does not exist, and (once
// `configure` returns) a setting that no getter asked for are errors: the scene
// is then refused whole, with a line naming each fault, and nothing of it runs.
class MIVO_EXPORT ComponentSettings {
public:
    ComponentSettings(const nlohmann::ordered_json& node, std::string where, const SceneResolver* resolver);

    bool has(std::string_view key) const;
    std::string string(std::string_view key, std::string fallback = {});
    std::optional<std::string> optionalString(std::string_view key);
    float number(std::string_view key, float fallback);
    int integer(std::string_view key, int fallback);
    bool boolean(std::string_view key, bool fallback);
    Color color(std::string_view key, Color fallback);
    Vec2 vec2(std::string_view key, Vec2 fallback);
    // One of the listed words; anything else is an error.
    int choice(std::string_view key, const std::vector<std::string_view>& words, int fallback);

    // A scene object named by path; empty when left out (an error when required).
    ObjectHandle object(std::string_view key, bool required = false);
    // A component of type T on the object named by path.
    template <class T>
    Handle<T> component(std::string_view key, bool required = false) {
        ObjectHandle o = object(key, required);
        if (!o) return {};
        T* t = o->getComponent<T>();
        if (t == nullptr) {
            error(std::string(key) + ": object \"" + o->path() + "\" has no " + typeLabel(std::type_index(typeid(T))));
            return {};
        }
        return t->template handleAs<T>();
    }
    // A list of calls: [{"target": path, "component": type (optional), "call": operation, "arg": value}].
    // Without "component" the target's own operations ("SetActive" with a boolean,
    // "Remove") come first, then the first component whose type has the operation.
    std::vector<BoundCall> calls(std::string_view key);

    // The raw setting, for systems with richer settings; marks it as read.
    const nlohmann::ordered_json* raw(std::string_view key);

    void error(std::string message);
    // Reports the settings nobody read; called by the loader after `configure`.
    void finish();
    const std::vector<std::string>& errors() const { return m_errors; }
    const std::string& where() const { return m_where; }

private:
    std::string typeLabel(std::type_index type) const;
    const nlohmann::ordered_json* find(std::string_view key);
    void wrongKind(std::string_view key, std::string_view expected);

    const nlohmann::ordered_json& m_node;
    std::string m_where;
    const SceneResolver* m_resolver;
    std::set<std::string, std::less<>> m_read;
    std::vector<std::string> m_errors;
};

}  // namespace Mivo::platform::scene
