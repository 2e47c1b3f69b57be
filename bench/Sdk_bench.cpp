// The SDK's start on the shipped configurations, and the question every level end asks.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/NullSink.h"
#include "sandbox/adnetworks/AdNetworks.h"
#include "platform/core/Services.h"
#include "sandbox/host/CapturingHostBridge.h"
#include <mivo/MIVOManager.h>
#include <mivo/advertisement/AdvertManager.h>
#include <mivo/advertisement/AdvertPlacement.h>
#include "sdk/testing/ResetProcessState.h"

namespace {

// The root comes from a macro fixed at compile time, so the assets read are those of the source
// tree the benchmark was built for.
std::filesystem::path shippedAssets() { return std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets"; }

// A fresh process: services on the shipped assets, nothing stored, new sandbox networks.
void freshProcess() {
    Mivo::testing::resetProcessState();
    platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    s.assets = std::make_shared<platform::AssetFolder>(shippedAssets());
    s.host = std::make_shared<platform::host::CapturingHostBridge>();
    s.device.dataFolder = std::filesystem::temp_directory_path() / "watertree-bench-sdk";
    platform::adnetworks::wireAdNetworks(std::make_shared<platform::adnetworks::AdNetworks>());
    // The services are moved away here, so every field of `s` has to be filled in before this
    // call.
    platform::wire(std::move(s));
}

void BM_SdkStart(benchmark::State& state) {
    for (auto _ : state) {
        // The clock stops while the process state is rebuilt, so each iteration times `init()`
        // alone, on an SDK that has not started yet.
        state.PauseTiming();
        freshProcess();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Mivo::MIVOManager::init());
    }
    platform::adnetworks::wiredSandbox()->shutdown();
}
BENCHMARK(BM_SdkStart)->Unit(benchmark::kMicrosecond);

void BM_IsLoadAdvertment(benchmark::State& state) {
    freshProcess();
    Mivo::MIVOManager::init();
    auto placement = Mivo::advertisement::AdvertManager::Instance()->getPlacement("levelend_it");
    Mivo::MIVOManager::loadAdvertment("levelend_it", nullptr, {});
    // Let the sandbox answer the loads.
    for (int i = 0; i < 200 && !Mivo::MIVOManager::isLoadAdvertment("levelend_it"); ++i) {
        // One round settles the sandbox, runs what is queued for the main thread, then updates the
        // networks. With 200 rounds of 10 ms sleep, the wait gives up after roughly two seconds.
        platform::adnetworks::wiredSandbox()->settle();
        platform::services().mainQueue->runPending();
        platform::adnetworks::wiredSandbox()->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A 0 here means the wait ran out, and the time below is then that of a "not loaded" answer.
    state.counters["loaded"] = Mivo::MIVOManager::isLoadAdvertment("levelend_it") ? 1 : 0;
    for (auto _ : state) benchmark::DoNotOptimize(Mivo::MIVOManager::isLoadAdvertment("levelend_it"));
    platform::adnetworks::wiredSandbox()->shutdown();
}
BENCHMARK(BM_IsLoadAdvertment);

}  // namespace
