#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <mivo/platform/core/Span.h>
#include <mivo/Export.h>

namespace Mivo::platform {

// One text resource compiled into the binary, keyed by its path under the
// resource root without its extension ("localizations/string").
struct MIVO_EXPORT EmbeddedResource {
    std::string_view name;
    std::string_view data;
};

// The table of the app's resources, generated at build time (the resources library).
MIVO_EXPORT Span<const EmbeddedResource> embeddedResourceTable();

// Where text resources come from.
class MIVO_EXPORT ResourceSource {
public:
    virtual ~ResourceSource() = default;
    // The resource's text, or absent when there is no resource by that name.
    virtual std::optional<std::string> load(std::string_view name) const = 0;
};

// The resources compiled into the binary.
class MIVO_EXPORT EmbeddedResources final : public ResourceSource {
public:
    explicit EmbeddedResources(Span<const EmbeddedResource> table);
    std::optional<std::string> load(std::string_view name) const override;

private:
    std::map<std::string, std::string_view, std::less<>> m_byName;
};

// Resources held in a map, for tests and tools.
class MIVO_EXPORT MapResources final : public ResourceSource {
public:
    MapResources() = default;
    explicit MapResources(std::map<std::string, std::string, std::less<>> entries) : m_entries(std::move(entries)) {}
    void set(std::string name, std::string text) { m_entries[std::move(name)] = std::move(text); }
    void erase(std::string_view name);
    std::optional<std::string> load(std::string_view name) const override;

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};

}  // namespace Mivo::platform
