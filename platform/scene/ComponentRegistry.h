#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/scene/Component.h>

namespace Mivo::platform::scene {

// The argument a scene file passes to an operation a button calls.
using CallArgument = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

// One public operation of a component type, callable by name from scene files.
struct MIVO_EXPORT OperationInfo {
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const CallArgument&)> call;
};

// Component types by name, so that scene files can create them, and their public
// operations by name, so that scene files can bind buttons to them.
//
//   registry.add<MenuManager>("MenuManager")
//       .operation("StartGame", &MenuManager::StartGame)
//       .operation("QuitGame", &MenuManager::QuitGame);
class MIVO_EXPORT ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    struct Entry {
        std::string name;
        Factory factory;
        std::map<std::string, OperationInfo, std::less<>> operations;
    };

    template <class T>
    class TypeEntry {
    public:
        explicit TypeEntry(Entry& e) : m_entry(&e) {}
        TypeEntry& operation(std::string name, void (T::*fn)()) {
            return add(std::move(name), ArgKind::None, [fn](T& t, const CallArgument&) { (t.*fn)(); });
        }
        TypeEntry& operation(std::string name, void (T::*fn)(bool)) {
            return add(std::move(name), ArgKind::Bool,
                       [fn](T& t, const CallArgument& a) { (t.*fn)(std::get<bool>(a)); });
        }
        TypeEntry& operation(std::string name, void (T::*fn)(int)) {
            return add(std::move(name), ArgKind::Int, [fn](T& t, const CallArgument& a) { (t.*fn)(std::get<int>(a)); });
        }
        TypeEntry& operation(std::string name, void (T::*fn)(float)) {
            return add(std::move(name), ArgKind::Float,
                       [fn](T& t, const CallArgument& a) { (t.*fn)(std::get<float>(a)); });
        }
        TypeEntry& operation(std::string name, void (T::*fn)(const std::string&)) {
            return add(std::move(name), ArgKind::String,
                       [fn](T& t, const CallArgument& a) { (t.*fn)(std::get<std::string>(a)); });
        }

    private:
        template <class F>
        TypeEntry& add(std::string name, ArgKind kind, F f) {
            m_entry->operations[std::move(name)] = OperationInfo{
                kind, [f](Component& c, const CallArgument& a) {
                    if (auto* t = dynamic_cast<T*>(&c)) f(*t, a);
                }};
            return *this;
        }
        Entry* m_entry;
    };

    template <class T>
    TypeEntry<T> add(std::string name) {
        Entry& e = m_entries[name];
        e.name = name;
        e.factory = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        m_names[std::type_index(typeid(T))] = name;
        return TypeEntry<T>(e);
    }

    bool contains(std::string_view name) const { return m_entries.find(name) != m_entries.end(); }
    // A new component of the named type; null when the name is unknown.
    std::shared_ptr<Component> create(std::string_view name) const;
    const OperationInfo* operation(std::string_view typeName, std::string_view operationName) const;
    // The registered name of a C++ type; empty when it is not registered.
    std::string nameOf(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Entry, std::less<>> m_entries;
    std::map<std::type_index, std::string> m_names;
};

}  // namespace Mivo::platform::scene
