/*
 * Looks texts up by exact name, one class over views into a given table and the other over strings
 * it owns; both hand out copies.
 */
#include <mivo/platform/core/EmbeddedResources.h>

namespace Mivo::platform {

EmbeddedResources::EmbeddedResources(Span<const EmbeddedResource> table) {
    // Only views of the text are kept, so the table's bytes must outlive this object; emplace
    // keeps the first entry when a name repeats.
    for (const auto& r : table) m_byName.emplace(std::string(r.name), r.data);
}

std::optional<std::string> EmbeddedResources::load(std::string_view name) const {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) return std::nullopt;
    return std::string(it->second);
}

void MapResources::erase(std::string_view name) {
    auto it = m_entries.find(name);
    if (it != m_entries.end()) m_entries.erase(it);
}

std::optional<std::string> MapResources::load(std::string_view name) const {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return std::nullopt;
    return it->second;
}

}  // namespace Mivo::platform
