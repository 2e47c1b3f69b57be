/*
 * Builds the set of services for a desktop run: the folders are settled first, from the settings
 * or their defaults, and the stores and the host recorder are then opened on them.
 */
#include <mivo/desktop/DesktopServices.h>

#include <mivo/platform/core/Log.h>
#include <mivo/desktop/HostCallRecorder.h>

namespace Mivo::desktop {

using namespace Mivo::platform;

Services desktopServices(AppConfig config, Mivo::platform::Span<const EmbeddedResource> resources) {
    Services s;
    s.log = std::make_shared<StderrLogSink>();
    // An explicit data_dir is used as it is; data_folder_name matters only without one.
    const std::filesystem::path data =
        config.get("data_dir") ? std::filesystem::path(*config.get("data_dir"))
                               : defaultDataFolder(config.getOr("data_folder_name", "thirstytree"));
    const std::filesystem::path assets = config.get("asset_dir") ? std::filesystem::path(*config.get("asset_dir"))
                                                                 : executableFolder() / "assets";
    s.device = DeviceFacts::load(config, data);
    s.settings = SettingsStore::open(data / "settings.db");
    s.resources = std::make_shared<EmbeddedResources>(resources);
    s.assets = std::make_shared<AssetFolder>(assets);
    s.clock = std::make_shared<SystemClock>();
    s.random = std::make_shared<StdRandom>();
    s.mainQueue = std::make_shared<MainThreadQueue>();
    s.tasks = std::make_shared<TaskRunner>();
    s.host = std::make_shared<HostCallRecorder>(data / "host_calls.jsonl");
    // Moved last, since the folder lookups and DeviceFacts::load above still read config.
    s.config = std::move(config);
    return s;
}

}  // namespace Mivo::desktop
