/*
 * Reads one component's settings from a JSON object and gives the caller a usable value even when
 * the file is wrong. The getters go through find(), which records the key as read; a missing key
 * quietly yields the fallback, while a value of the wrong kind adds a message to m_errors and
 * yields the fallback too. calls() goes further and turns JSON entries into closures that run
 * scene operations later. finish() must come after the getters, since it reports the keys that
 * none of them has fetched.
 */
#include <mivo/platform/scene/ComponentSettings.h>

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include <mivo/platform/scene/ComponentRegistry.h>

namespace Mivo::platform::scene {

using nlohmann::ordered_json;

ComponentSettings::ComponentSettings(const ordered_json& node, std::string where, const SceneResolver* resolver)
    : m_node(node), m_where(std::move(where)), m_resolver(resolver) {
    m_read.emplace("type");  // the loader's, naming the component
}

// A key counts as read once it is found, before its kind is checked, so a value of the wrong kind
// is reported once and not again as an unknown setting.
const ordered_json* ComponentSettings::find(std::string_view key) {
    if (!m_node.is_object()) return nullptr;
    auto it = m_node.find(key);
    if (it == m_node.end()) return nullptr;
    m_read.emplace(key);
    return &*it;
}

// Does not mark the key as read: a key tested only here is still reported by finish().
bool ComponentSettings::has(std::string_view key) const { return m_node.is_object() && m_node.contains(key); }

// Messages are collected rather than thrown, so one pass over a component can report several
// mistakes.
void ComponentSettings::error(std::string message) { m_errors.push_back(std::move(message)); }

void ComponentSettings::wrongKind(std::string_view key, std::string_view expected) {
    error(std::string(key) + ": expected " + std::string(expected));
}

// A missing resolver and an unregistered type both end in the general wording.
std::string ComponentSettings::typeLabel(std::type_index type) const {
    std::string name = m_resolver ? m_resolver->registry().nameOf(type) : std::string();
    return name.empty() ? std::string("component of the required type") : name;
}

std::string ComponentSettings::string(std::string_view key, std::string fallback) {
    const ordered_json* v = find(key);
    if (v == nullptr) return fallback;
    if (!v->is_string()) {
        wrongKind(key, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

std::optional<std::string> ComponentSettings::optionalString(std::string_view key) {
    const ordered_json* v = find(key);
    // Null means the same as a missing key here, but it has been marked as read, so a file may
    // spell out that there is no value.
    if (v == nullptr || v->is_null()) return std::nullopt;
    if (!v->is_string()) {
        wrongKind(key, "a string or null");
        return std::nullopt;
    }
    return v->get<std::string>();
}

namespace {
// Scene numbers are sizes, positions and speeds: anything beyond this is a fault,
// and a float cannot hold a double out of its range anyway.
constexpr double kLargestNumber = 1e9;

// The value must already be known to be a number, as get<double>() throws on a string. Callers
// therefore test the kind first and rely on || or && to stop there.
bool inRange(const ordered_json& v) {
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= kLargestNumber;
}
}  // namespace

float ComponentSettings::number(std::string_view key, float fallback) {
    const ordered_json* v = find(key);
    if (v == nullptr) return fallback;
    if (!v->is_number() || !inRange(*v)) {
        wrongKind(key, "a number");
        return fallback;
    }
    return static_cast<float>(v->get<double>());
}

int ComponentSettings::integer(std::string_view key, int fallback) {
    const ordered_json* v = find(key);
    if (v == nullptr) return fallback;
    // A value written as 3.0 is refused, since JSON stores it as a float. The 1e9 limit lies below
    // the largest 32-bit int, 2147483647, so the narrowing cast below keeps the value.
    if (!v->is_number_integer() || !inRange(*v)) {
        wrongKind(key, "an integer");
        return fallback;
    }
    return static_cast<int>(v->get<std::int64_t>());
}

bool ComponentSettings::boolean(std::string_view key, bool fallback) {
    const ordered_json* v = find(key);
    if (v == nullptr) return fallback;
    if (!v->is_boolean()) {
        wrongKind(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

Color ComponentSettings::color(std::string_view key, Color fallback) {
    const ordered_json* v = find(key);
    if (v == nullptr) return fallback;
    // A value that is not a string and a string that does not parse both become an empty optional,
    // so one message covers them.
    std::optional<Color> c = v->is_string() ? Color::parse(v->get<std::string>()) : std::nullopt;
    if (!c) {
        wrongKind(key, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return fallback;
    }
    return *c;
}

Vec2 ComponentSettings::vec2(std::string_view key, Vec2 fallback) {
    const ordered_json* v = find(key);
    if (v == nullptr) return fallback;
    // The order matters: the size is checked before the elements are indexed, and both are known
    // to be numbers before inRange() reads them.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() || !inRange((*v)[0]) ||
        !inRange((*v)[1])) {
        wrongKind(key, "two numbers [x, y]");
        return fallback;
    }
    return {static_cast<float>((*v)[0].get<double>()), static_cast<float>((*v)[1].get<double>())};
}

// Returns the position of the matching word, so the order of `words` has to agree with what the
// caller makes of the index. The match is exact, including case.
int ComponentSettings::choice(std::string_view key, const std::vector<std::string_view>& words, int fallback) {
    const ordered_json* v = find(key);
    if (v == nullptr) return fallback;
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] == s) return static_cast<int>(i);
        }
    }
    // Reached by a value that is not a string as well as by an unlisted word. For the words left
    // and right the text becomes: one of "left", "right".
    std::string expected = "one of";
    for (std::size_t i = 0; i < words.size(); ++i) expected += (i ? ", \"" : " \"") + std::string(words[i]) + "\"";
    wrongKind(key, expected);
    return fallback;
}

ObjectHandle ComponentSettings::object(std::string_view key, bool required) {
    const ordered_json* v = find(key);
    // Null counts as no object, and either form is an error only when the setting is required. A
    // name that is given but not found is reported even for an optional one.
    if (v == nullptr || v->is_null()) {
        if (required) error(std::string(key) + ": required, names a scene object");
        return {};
    }
    if (!v->is_string()) {
        wrongKind(key, "the name or path of a scene object");
        return {};
    }
    const std::string path = v->get<std::string>();
    SceneObject* o = m_resolver ? m_resolver->findObject(path) : nullptr;
    if (o == nullptr) {
        error(std::string(key) + ": no scene object \"" + path + "\"");
        return {};
    }
    return o->handle();
}

namespace {

// An empty optional means the argument does not fit; monostate means that none is wanted and none
// was given. The alternative stored must match `kind` exactly, because the registered wrappers
// fetch it with std::get, which throws on another one: for Float, a JSON 3 is stored as 3.0f and
// not as an int.
std::optional<CallArgument> convertArgument(const ordered_json* arg, ArgKind kind) {
    if (kind == ArgKind::None) return (arg == nullptr || arg->is_null()) ? std::optional<CallArgument>(std::monostate{})
                                                                        : std::nullopt;
    if (arg == nullptr) return std::nullopt;
    switch (kind) {
        case ArgKind::Bool:
            if (arg->is_boolean()) return CallArgument(arg->get<bool>());
            break;
        case ArgKind::Int:
            if (arg->is_number_integer() && inRange(*arg)) return CallArgument(static_cast<int>(arg->get<std::int64_t>()));
            break;
        case ArgKind::Float:
            if (arg->is_number() && inRange(*arg)) return CallArgument(static_cast<float>(arg->get<double>()));
            break;
        case ArgKind::String:
            if (arg->is_string()) return CallArgument(arg->get<std::string>());
            break;
        case ArgKind::None:
            break;
    }
    return std::nullopt;
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Bool: return "a boolean \"arg\"";
        case ArgKind::Int: return "an integer \"arg\"";
        case ArgKind::Float: return "a number \"arg\"";
        case ArgKind::String: return "a string \"arg\"";
    }
    return "";
}

}  // namespace

// An entry that cannot be bound is reported with its index, as in key[1] for the second, and
// skipped, while the other entries are still bound.
std::vector<BoundCall> ComponentSettings::calls(std::string_view key) {
    std::vector<BoundCall> out;
    const ordered_json* v = find(key);
    if (v == nullptr) return out;
    if (!v->is_array()) {
        wrongKind(key, "a list of calls");
        return out;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        const ordered_json& c = (*v)[i];
        const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("target") || !c["target"].is_string() || !c.contains("call") ||
            !c["call"].is_string()) {
            error(at + ": expected {\"target\": object, \"call\": operation}");
            continue;
        }
        for (const auto& [k, unused] : c.items()) {
            // An unknown key is reported but does not keep the entry from being bound.
            if (k != "target" && k != "component" && k != "call" && k != "arg") error(at + ": unknown key \"" + k + "\"");
        }
        const std::string target = c["target"].get<std::string>();
        const std::string call = c["call"].get<std::string>();
        const ordered_json* arg = c.contains("arg") ? &c["arg"] : nullptr;
        SceneObject* o = m_resolver ? m_resolver->findObject(target) : nullptr;
        if (o == nullptr) {
            error(at + ": no scene object \"" + target + "\"");
            continue;
        }
        const bool named = c.contains("component");
        if (named && !c["component"].is_string()) {
            error(at + ": \"component\" must be a component type name");
            continue;
        }
        const std::string componentType = named ? c["component"].get<std::string>() : std::string();
        ObjectHandle handle = o->handle();

        // SetActive and Remove act on the object itself, so they are settled before the component
        // search. Naming a component bypasses this branch and reaches that component's own
        // operation, even one with the same name.
        if (!named && (call == "SetActive" || call == "Remove")) {
            const ArgKind kind = call == "SetActive" ? ArgKind::Bool : ArgKind::None;
            auto a = convertArgument(arg, kind);
            if (!a) {
                error(at + ": " + call + " takes " + argKindName(kind));
                continue;
            }
            // The && keeps std::get<bool> away from the monostate that Remove carries, which would
            // make it throw.
            const bool value = kind == ArgKind::Bool && std::get<bool>(*a);
            // The closure keeps a handle and locks it on each run, so a call whose object can no
            // longer be locked does nothing.
            out.push_back({target + "." + call, [handle, call, value] {
                               if (auto obj = handle.lock()) {
                                   if (call == "SetActive") obj->setActive(value);
                                   else obj->remove();
                               }
                           }});
            continue;
        }

        const OperationInfo* op = nullptr;
        Component* component = nullptr;
        // Without a named component, the first one offering the operation wins. With one, the
        // search stops at the first component of that type even if it lacks the operation, which
        // lets the checks below tell a missing component from a missing operation.
        for (const auto& comp : o->components()) {
            if (named && comp->typeName() != componentType) continue;
            // The object came from the resolver, so m_resolver cannot be null here.
            op = m_resolver->registry().operation(comp->typeName(), call);
            if (op != nullptr || named) {
                component = comp.get();
                break;
            }
        }
        if (component == nullptr && named) {
            error(at + ": object \"" + target + "\" has no component " + componentType);
            continue;
        }
        if (op == nullptr) {
            error(at + ": no operation \"" + call + "\" on " + (named ? componentType : "object \"" + target + "\""));
            continue;
        }
        auto a = convertArgument(arg, op->arg);
        if (!a) {
            error(at + ": " + call + " takes " + argKindName(op->arg));
            continue;
        }
        Handle<Component> ch = component->handleAs<Component>();
        // The function and the argument are copied into the closure, which then needs neither the
        // registry's entry nor the JSON when it runs.
        auto fn = op->call;
        out.push_back({target + "." + component->typeName() + "." + call, [ch, fn, value = *a] {
                           if (auto comp = ch.lock()) fn(*comp, value);
                       }});
    }
    return out;
}

// Hands out the JSON unchecked but marks the key as read, so finish() stays silent about it and
// judging its content is left to the caller.
const ordered_json* ComponentSettings::raw(std::string_view key) { return find(key); }

void ComponentSettings::finish() {
    if (!m_node.is_object()) return;
    // Compares this node's own keys only; names nested inside a value are not looked at.
    for (const auto& [key, unused] : m_node.items()) {
        if (m_read.find(key) == m_read.end()) error("unknown setting \"" + key + "\"");
    }
}

}  // namespace Mivo::platform::scene
