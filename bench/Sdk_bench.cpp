// The SDK's start on the shipped configurations, and the question every level end asks.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/NullSink.h"
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/Services.h>
#include <mivo/sandbox/host/CapturingHostBridge.h>
#include <mivo/MIVOManager.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/ResetProcessState.h"

namespace {

// The root is a macro fixed at compile time, so the assets are not looked up from the folder the
// benchmark is started in.
std::filesystem::path shippedAssets() { return std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets"; }

// A fresh process: services on the shipped assets, nothing stored, new sandbox networks.
void freshProcess() {
    Mivo::testing::resetProcessState();
    Mivo::platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    s.assets = std::make_shared<Mivo::platform::AssetFolder>(shippedAssets());
    s.host = std::make_shared<Mivo::sandbox::host::CapturingHostBridge>();
    s.device.dataFolder = std::filesystem::temp_directory_path() / "watertree-bench-sdk";
    // The ad networks are wired through their own call, not as a member of `Services`, so both
    // wirings are needed before `MIVOManager::init()`.
    Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
    Mivo::platform::wire(std::move(s));
}

// Times `init()` alone: the reset and the wiring run with the clock paused, and are repeated in
// each iteration so that no start finds the state left by the one before.
void BM_SdkStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshProcess();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Mivo::MIVOManager::init());
    }
    Mivo::sandbox::adnetworks::wiredSandbox()->shutdown();
}
BENCHMARK(BM_SdkStart)->Unit(benchmark::kMicrosecond);

// Times the query alone; the start, the load request and the wait for its answer all come before
// the timed loop.
void BM_IsLoadAdvertment(benchmark::State& state) {
    freshProcess();
    Mivo::MIVOManager::init();
    auto placement = Mivo::advertisement::AdvertManager::Instance()->getPlacement("levelend_it");
    Mivo::MIVOManager::loadAdvertment("levelend_it", nullptr, {});
    // Let the sandbox answer the loads.
    for (int i = 0; i < 200 && !Mivo::MIVOManager::isLoadAdvertment("levelend_it"); ++i) {
        // No engine runs frames here, so each pass drives the sandbox and the main queue by hand.
        // The loop ends once the placement reports loaded, or after 200 passes, about 2 s of
        // sleep.
        Mivo::sandbox::adnetworks::wiredSandbox()->settle();
        Mivo::platform::services().mainQueue->runPending();
        Mivo::sandbox::adnetworks::wiredSandbox()->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The timed loop runs even if the wait gave up; 0 here marks a figure for a placement that was
    // not loaded.
    state.counters["loaded"] = Mivo::MIVOManager::isLoadAdvertment("levelend_it") ? 1 : 0;
    for (auto _ : state) benchmark::DoNotOptimize(Mivo::MIVOManager::isLoadAdvertment("levelend_it"));
    Mivo::sandbox::adnetworks::wiredSandbox()->shutdown();
}
BENCHMARK(BM_IsLoadAdvertment);

}  // namespace
