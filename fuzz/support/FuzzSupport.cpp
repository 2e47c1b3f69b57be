/*
 * Gives each fuzz input a clean start and keeps what the whole process shares: the sandbox
 * networks, the scratch folder and the replay flag. A target calls `wireFresh`, or
 * `wireFreshWithNetworks`, which first drains the networks and then calls `wireFresh` itself. The
 * scratch functions all go through `scratchFolder`, which makes the folder on first use. A failed
 * check or scratch write ends in `fail`, which does not return.
 */
#include "fuzz/support/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <mivo/platform/core/MainThreadQueue.h>
#include <mivo/platform/core/Random.h>
#include <mivo/platform/core/Services.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/sandbox/adnetworks/SandboxClock.h>
#include "sdk/testing/ResetProcessState.h"

namespace fuzzsupport {

void wireFresh(std::shared_ptr<Mivo::platform::ResourceSource> resources) {
    Mivo::platform::Services s;
    s.log = std::make_shared<NullLogSink>();
    s.settings = Mivo::platform::SettingsStore::inMemory();
    s.resources = std::move(resources);
    s.device.deviceId = "0123456789abcdef0123456789abcdef";
    s.device.applicationId = "com.example.thirstytree";
    s.device.versionName = "1.0.0";
    s.device.locale = "en_US.UTF-8";
    s.device.language = Mivo::platform::SystemLanguage::English;
    s.random = std::make_shared<Mivo::platform::StdRandom>(1);
    Mivo::platform::wire(std::move(s));
    Mivo::testing::resetProcessState();
}

const std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks>& wireFreshWithNetworks() {
    // Their own main-thread queue: the one wired for an input goes with its services.
    static const auto queue = std::make_shared<Mivo::platform::MainThreadQueue>();
    // A clock moved by hand: time passes for the networks only through the `advance` below, so no
    // input has to wait for a real delay.
    static const auto clock = std::make_shared<Mivo::sandbox::adnetworks::ManualSandboxClock>();
    static const auto networks =
        std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>(Mivo::sandbox::adnetworks::AdNetworks::Options{clock, {}, queue});
    // A day later, everything the previous input scheduled is due.
    clock->advance(24 * 60 * 60 * 1000);
    // These three steps must come before `wireFresh`: what they deliver belongs to the previous
    // input and has to run while its services are still wired.
    networks->settle();
    networks->update();
    queue->runPending();
    wireFresh();
    for (const char* source : {"TopOn", "Admob", "Unity"}) networks->network(source)->clearRecords();
    // Wired again for every input, once `wireFresh` has replaced the services and reset the
    // process state.
    Mivo::adnetworks::wireAdNetworks(networks);
    return networks;
}

namespace {

std::filesystem::path makeScratch() {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    // A folder that exists may still refuse writes, so both are tested before the fallback to the
    // system's temporary folder.
    if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
        base = std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / ("watertree-fuzz-" + std::to_string(::getpid()));
    // Process ids are reused: a run that ended without its cleanup may have left a folder of this
    // name. An error here is ignored, while a failure to create the folder throws.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder(), ignored);
    });
    return dir;
}

}  // namespace

const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path dir = makeScratch();
    return dir;
}

// Deletes the entries but keeps the folder, since `scratchFolder` creates it only once per
// process.
void clearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

std::filesystem::path writeScratchFile(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = scratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, so that a failure in flushing the last buffered bytes counts too.
    out.close();
    if (!out) fail(__FILE__, __LINE__, "cannot write the scratch file");
    return path;
}

namespace {
bool g_replaying = false;
}  // namespace

bool replaying() { return g_replaying; }
void setReplaying() { g_replaying = true; }

// `abort` runs no exit handlers, so the scratch folder is left behind after a failed check.
void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzsupport
