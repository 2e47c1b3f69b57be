/*
 * Looks up component types and their operations by registered name, and the name by C++ type. A
 * miss gives null or an empty string, never an exception, so callers word the error.
 */
#include <mivo/platform/scene/ComponentRegistry.h>

namespace Mivo::platform::scene {

std::shared_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return nullptr;
    return it->second.factory();
}

const OperationInfo* ComponentRegistry::operation(std::string_view typeName, std::string_view operationName) const {
    auto it = m_entries.find(typeName);
    if (it == m_entries.end()) return nullptr;
    auto op = it->second.operations.find(operationName);
    // Points into the registry's own map, whose nodes stay in place when more types are added.
    return op == it->second.operations.end() ? nullptr : &op->second;
}

std::string ComponentRegistry::nameOf(std::type_index type) const {
    auto it = m_names.find(type);
    return it == m_names.end() ? std::string() : it->second;
}

// Sorted by name, the map's order.
std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : m_entries) out.push_back(name);
    return out;
}

}  // namespace Mivo::platform::scene
