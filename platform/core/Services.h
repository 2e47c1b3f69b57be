#pragma once

#include <filesystem>
#include <memory>

#include <mivo/Export.h>
#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/AppControl.h>
#include <mivo/platform/core/AssetFolder.h>
#include <mivo/platform/core/Clock.h>
#include <mivo/platform/core/DeviceFacts.h>
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Log.h>
#include <mivo/platform/core/MainThreadQueue.h>
#include <mivo/platform/core/OverlayHost.h>
#include <mivo/platform/core/Random.h>
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/platform/core/Span.h>
#include <mivo/platform/core/TaskRunner.h>
#include <mivo/platform/host/HostBridge.h>

namespace Mivo::platform {

// The platform services the system calls on, wired in one place at start-up (the
// app's composition, in apps/). Tests and tools wire fakes here instead. The layers
// above the core wire theirs beside these: Mivo::platform::http::wireHttpClient,
// Mivo::adnetworks::wireAdNetworks, Mivo::platform::audio::wireSoundPlayer.
struct MIVO_EXPORT Services {
    AppConfig config;
    std::shared_ptr<LogSink> log;
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<ResourceSource> resources;
    std::shared_ptr<AssetFolder> assets;
    DeviceFacts device;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Random> random;
    std::shared_ptr<MainThreadQueue> mainQueue;
    std::shared_ptr<TaskRunner> tasks;
    std::shared_ptr<host::HostBridge> host;
    std::shared_ptr<AppControl> app;          // quit, open a link, screen size, screen capture
    std::shared_ptr<OverlayHost> overlays;    // layers above the scene (the ad networks' ads)
};

// The wired services. Before anything is wired they are harmless stand-ins:
// stderr log, a store in memory, no resources, no assets, the system clock, a host
// that only logs its calls, a headless app control and overlays that are only recorded.
MIVO_EXPORT Services& services();

// Replaces the wired services; members left empty get the stand-ins.
MIVO_EXPORT void wire(Services s);

// The per-frame work of the services, once per frame on the main thread: runs the
// main-thread queue, then steps the running tasks at `gameTime` (seconds). The engine's
// frame calls it; a game on a loop of its own reaches it through the SDK's update.
MIVO_EXPORT void runFrameWork(double gameTime);

// The settings the app is built with, from resources/app/settings.json.
MIVO_EXPORT AppConfig builtInConfig(Span<const EmbeddedResource> resources);

MIVO_EXPORT std::filesystem::path executableFolder();
MIVO_EXPORT std::filesystem::path defaultDataFolder(const std::string& appFolderName);

}  // namespace Mivo::platform
