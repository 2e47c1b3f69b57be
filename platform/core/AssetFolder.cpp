/*
 * Reads files and their sizes by joining a relative path to the asset root.
 */
#include <mivo/platform/core/AssetFolder.h>

#include <mivo/platform/core/FileUtil.h>

namespace Mivo::platform {

std::optional<std::string> AssetFolder::read(std::string_view relativePath) const {
    return readWholeFile(m_root / std::filesystem::path(relativePath));
}

std::optional<std::uintmax_t> AssetFolder::size(std::string_view relativePath) const {
    // With an error code file_size does not throw, and a failure becomes an absent value.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(m_root / std::filesystem::path(relativePath), ec);
    if (ec) return std::nullopt;
    return bytes;
}

}  // namespace Mivo::platform
