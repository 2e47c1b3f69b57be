#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <mivo/Export.h>

namespace Mivo::platform {

// The app's read-only asset folder (inside the package on a phone; a plain
// folder beside the binary here, or wherever the "asset_dir" setting points).
class MIVO_EXPORT AssetFolder {
public:
    explicit AssetFolder(std::filesystem::path root) : m_root(std::move(root)) {}
    const std::filesystem::path& root() const { return m_root; }
    // The location as text, the way the asset folder is named in paths.
    std::string location() const { return m_root.string(); }
    // The whole file as bytes; absent when it is missing or cannot be read.
    std::optional<std::string> read(std::string_view relativePath) const;
    // The file's size in bytes, without reading it; absent when it is missing.
    std::optional<std::uintmax_t> size(std::string_view relativePath) const;

private:
    std::filesystem::path m_root;
};

}  // namespace Mivo::platform
