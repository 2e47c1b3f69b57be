#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/mivo-console/ConsoleClock.h"
#include "apps/mivo-console/ConsoleListener.h"
#include "apps/mivo-console/Transcript.h"
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/Clock.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/advertisement/SceneObjectRef.h>

namespace console {

// The folders one app process runs on.
struct Folders {
    std::filesystem::path assets;  // the read-only asset folder (gbcfg.json, adcfg.json)
    std::filesystem::path data;    // the persistent data folder (settings.db, device_id, host_calls.jsonl)
    bool operator==(const Folders&) const = default;
};

// One run of the app, as a phone would start it: the platform services wired for
// the folders (the settings store opened from the data folder, the desktop's host
// recorder), the sandbox ad networks on the console's manual clock, and an engine
// with the console's scene object, which carries the console's listener. The clocks
// outlive processes, so time never runs backwards across a restart.
//
// Ending a process (the destructor) is what the end of an app process does to the
// SDK: the networks stop, the SDK's process state goes, every service is let go.
class ConsoleProcess {
public:
    struct Clocks {
        std::shared_ptr<ConsoleClock> sdk;
        std::shared_ptr<Mivo::sandbox::adnetworks::ManualSandboxClock> sandbox;
    };

    // `sandbox`: a description for the networks (AdNetworks::configure), or the default
    // behaviour. `seed` seeds the SDK's random source (the play model Random).
    ConsoleProcess(Transcript& transcript, const Mivo::platform::AppConfig& config, Folders folders, Clocks clocks,
                   const std::optional<std::string>& sandbox, std::uint64_t seed);
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    const Folders& folders() const { return m_folders; }
    Mivo::sandbox::adnetworks::AdNetworks& networks() { return *m_networks; }
    Mivo::platform::scene::Engine& engine() { return *m_engine; }
    // The console's scene object and its listener, as the facade's callers pass them.
    Mivo::advertisement::SceneObjectRef object() const { return m_object; }
    std::weak_ptr<Mivo::advertisement::AdvertListener> listener() const { return m_listener; }

    bool sdkStarted() const { return m_sdkStarted; }
    // The localisation tables are read once per process, by the first text asked for.
    bool tablesRead() const { return m_tablesRead; }
    void tablesWereRead() { m_tablesRead = true; }
    // MIVOManager::init, as the app's ad bridge calls it when it is created.
    bool initSdk();

    // One frame of the app: the workers deliver what is due (so a run repeats), then
    // the engine's frame in the app's order: the main-thread queue, the step-wise
    // tasks, the networks' update (as the game's AdNetworkPump), the components.
    void frame(double seconds);

private:
    Folders m_folders;
    std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks> m_networks;
    std::unique_ptr<Mivo::platform::scene::Engine> m_engine;
    Mivo::advertisement::SceneObjectRef m_object;
    std::shared_ptr<ConsoleListener> m_listener;
    bool m_sdkStarted = false;
    bool m_tablesRead = false;
};

}  // namespace console
