#pragma once

#include <string>
#include <string_view>

#include <mivo/Version.h>

#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>

namespace apps {

// What --version prints: the program, the app's version name (its built-in settings)
// and the SDK's version, "watertree 1.0.0, Mivo SDK 2.0.0".
inline std::string versionText(std::string_view program) {
    const Mivo::platform::AppConfig config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
    return std::string(program) + " " + config.getOr("version_name", "?") + ", Mivo SDK " + std::string(Mivo::kVersion);
}

}  // namespace apps
