/*
 * Serves a named text from its override file when that can be read, and from the base source
 * otherwise.
 */
#include <mivo/platform/core/FileOverrideResources.h>

#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/Log.h>

namespace Mivo::platform {

std::optional<std::string> FileOverrideResources::load(std::string_view name) const {
    const auto it = m_files.find(name);
    if (it != m_files.end()) {
        if (auto text = readWholeFile(it->second)) return text;
        log(LogLevel::Error, "resource " + std::string(name) + ": cannot read " + it->second.string() +
                                 "; the built-in one serves");
    }
    // Also reached after a failed read; with a null base the name is absent.
    return m_base ? m_base->load(name) : std::nullopt;
}

}  // namespace Mivo::platform
