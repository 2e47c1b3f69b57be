#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/core/EmbeddedResources.h>

namespace Mivo::platform {

// Text resources of which some come from files instead of the ones built in: a
// translator's table tried before it ships. A file is read at each load, so a table
// can be edited between runs of a tool; one that cannot be read is named in an error
// line and the built-in resource serves instead.
class MIVO_EXPORT FileOverrideResources final : public ResourceSource {
public:
    FileOverrideResources(std::shared_ptr<ResourceSource> base,
                          std::map<std::string, std::filesystem::path, std::less<>> files)
        : m_base(std::move(base)), m_files(std::move(files)) {}

    std::optional<std::string> load(std::string_view name) const override;

    const std::map<std::string, std::filesystem::path, std::less<>>& files() const { return m_files; }
    const std::shared_ptr<ResourceSource>& base() const { return m_base; }

private:
    std::shared_ptr<ResourceSource> m_base;
    std::map<std::string, std::filesystem::path, std::less<>> m_files;
};

}  // namespace Mivo::platform
