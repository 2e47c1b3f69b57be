#include "platform/core/AssetFolder.h"

#include "platform/core/FileUtil.h"

namespace platform {

std::optional<std::string> AssetFolder::read(std::string_view relativePath) const {
    return readWholeFile(m_root / std::filesystem::path(relativePath));
}

}  // namespace platform
