#pragma once

// For tests and tools only, not part of the SDK's surface: reaches the private
// operations and state that the SDK's own flows use, so each can be tried alone.
#include <optional>
#include <string>

#include "sdk/MIVOManager.h"

namespace Mivo::testing {

struct Access {
    static bool readGbConfig(const std::optional<std::string>& text) { return MIVOManager::readGbConfig(text); }
    static const std::optional<std::string>& appname() { return MIVOManager::m_appname; }
    static const std::optional<std::string>& appdesc() { return MIVOManager::m_appdesc; }
};

}  // namespace Mivo::testing
