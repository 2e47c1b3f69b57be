#pragma once

#include <memory>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/FileOverrideResources.h>

namespace apps {

// The app settings that put a translator's table in place of a built-in one.
inline constexpr const char* kSdkTableSetting = "localization_sdk_table";
inline constexpr const char* kGameTableSetting = "localization_game_table";
inline constexpr const char* kSdkTableResource = "localizations/mivostring";
inline constexpr const char* kGameTableResource = "localizations/string";

// The resources with the tables the settings name read from their files; the
// resources as they are when neither is set.
inline std::shared_ptr<Mivo::platform::ResourceSource> withLocalizationTables(std::shared_ptr<Mivo::platform::ResourceSource> resources,
                                                                        const Mivo::platform::AppConfig& config) {
    std::map<std::string, std::filesystem::path, std::less<>> files;
    if (auto f = config.get(kSdkTableSetting); f && !f->empty()) files[kSdkTableResource] = *f;
    if (auto f = config.get(kGameTableSetting); f && !f->empty()) files[kGameTableResource] = *f;
    // Tables set again (a console command) replace the files, never stack on them.
    if (auto* over = dynamic_cast<Mivo::platform::FileOverrideResources*>(resources.get())) resources = over->base();
    if (files.empty()) return resources;
    return std::make_shared<Mivo::platform::FileOverrideResources>(std::move(resources), std::move(files));
}

}  // namespace apps
