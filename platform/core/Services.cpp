#include <mivo/platform/core/Services.h>

#include <unistd.h>

#include <cstdlib>

#include <mivo/platform/host/LogOnlyHostBridge.h>

namespace Mivo::platform {
namespace {

void fillStandIns(Services& s) {
    if (!s.log) s.log = std::make_shared<StderrLogSink>();
    if (!s.settings) s.settings = SettingsStore::inMemory();
    if (!s.resources) s.resources = std::make_shared<MapResources>();
    if (!s.assets) s.assets = std::make_shared<AssetFolder>(std::filesystem::path());
    if (!s.clock) s.clock = std::make_shared<SystemClock>();
    if (!s.random) s.random = std::make_shared<StdRandom>();
    if (!s.mainQueue) s.mainQueue = std::make_shared<MainThreadQueue>();
    if (!s.tasks) s.tasks = std::make_shared<TaskRunner>();
    if (!s.host) s.host = std::make_shared<host::LogOnlyHostBridge>();
    if (!s.app) s.app = std::make_shared<HeadlessAppControl>();
    if (!s.overlays) s.overlays = std::make_shared<RecordingOverlayHost>();
}

Services& instance() {
    static Services s = [] {
        Services fresh;
        fillStandIns(fresh);
        return fresh;
    }();
    return s;
}

}  // namespace

Services& services() { return instance(); }

void wire(Services s) {
    fillStandIns(s);
    // References from services() stay valid and now show the new set. No lock guards the swap, so
    // other threads must not be using the services meanwhile.
    instance() = std::move(s);
}

void runFrameWork(double gameTime) {
    // Posted work runs first, so the tasks stepped below see its effects in the same frame.
    services().mainQueue->runPending();
    services().tasks->step(gameTime);
}

AppConfig builtInConfig(Span<const EmbeddedResource> resources) {
    AppConfig config;
    for (const auto& r : resources) {
        if (r.name == "app/settings") {
            std::string error;
            // A refusal is only logged; the caller still gets a config.
            if (!config.load(r.data, &error)) log(LogLevel::Error, "built-in app settings refused: " + error);
        }
    }
    return config;
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current folder stands in.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path defaultDataFolder(const std::string& appFolderName) {
    // A variable set to an empty string counts as unset. With only HOME=/h and the name "app", the
    // result is /h/.local/share/app.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / appFolderName;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / appFolderName;
    return std::filesystem::temp_directory_path() / appFolderName;
}

}  // namespace Mivo::platform
