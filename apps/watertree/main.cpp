// The game's executable. Until the engine and its scenes are in, it starts the
// platform and the SDK's foundation on the shipped assets and shows what they read.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/Services.h"
#include "sdk/MIVOLocalization.h"
#include "sdk/MIVOUtil.h"

namespace {

void usage() {
    std::puts(
        "usage: watertree [--data-dir DIR] [--asset-dir DIR] [--set KEY=VALUE]...\n"
        "  --data-dir DIR     the app's persistent data folder (settings store, device id)\n"
        "  --asset-dir DIR    the read-only asset folder (default: assets beside the binary)\n"
        "  --set KEY=VALUE    overrides one of the app's settings (see docs/settings.md)");
}

}  // namespace

int main(int argc, char** argv) {
    platform::AppConfig config = platform::builtInConfig(platform::embeddedResourceTable());
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg == "--data-dir" && hasValue) {
            config.set("data_dir", argv[++i]);
        } else if (arg == "--asset-dir" && hasValue) {
            config.set("asset_dir", argv[++i]);
        } else if (arg == "--set" && hasValue && config.assign(argv[i + 1])) {
            ++i;
        } else {
            std::fprintf(stderr, "watertree: unknown or incomplete argument %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    platform::wire(platform::desktopServices(config, platform::embeddedResourceTable()));

    using Mivo::MIVOLocalization;
    using Mivo::MIVOUtil;
    std::printf("%s\n", MIVOLocalization::getString("appname").c_str());
    int level = MIVOUtil::getPreferenceInt("Level");
    if (level < 0) level = 1;
    std::printf("%s %d\n", MIVOLocalization::getString("level").c_str(), level);
    std::printf("The game's scenes are not built yet; this run starts the SDK's foundation on the shipped assets.\n");
    std::printf("data folder: %s\n", platform::services().device.dataFolder.c_str());
    std::printf("asset folder: %s\n", platform::services().assets->location().c_str());
    std::printf("device id: %s\n", MIVOUtil::DeviceID().c_str());
    std::printf("run count: %d\n", MIVOUtil::AppRunCount());
    const std::string gbcfg = MIVOUtil::getStringFromStreamingAssets("gbcfg.json");
    std::printf("gbcfg.json: %s\n", gbcfg.empty() ? "(missing)" : gbcfg.c_str());
    return 0;
}
