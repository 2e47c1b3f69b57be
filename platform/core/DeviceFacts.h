#pragma once

#include <filesystem>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/core/SystemLanguage.h>

namespace Mivo::platform {

class AppConfig;

// What the device and the app say about themselves.
struct MIVO_EXPORT DeviceFacts {
    std::string deviceId;        // generated once per data folder and kept
    std::string applicationId;   // the package name ("application_id" setting)
    std::string versionName;     // "version_name" setting
    std::string locale;          // the system's locale name
    SystemLanguage language = SystemLanguage::Unknown;
    std::filesystem::path dataFolder;  // the app's persistent data folder

    // Reads the settings and the system, and creates the data folder and the
    // device identifier when they do not exist yet.
    static DeviceFacts load(const AppConfig& config, const std::filesystem::path& dataFolder);
};

// The identifier kept in the data folder, made on first use: 32 hex digits.
MIVO_EXPORT std::string loadOrCreateDeviceId(const std::filesystem::path& dataFolder);

}  // namespace Mivo::platform
