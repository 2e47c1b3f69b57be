// The sandbox networks: what one event costs on the main thread, and a whole
// load answered across the TopOn worker thread.
#include <benchmark/benchmark.h>

#include <atomic>

#include <mivo/sandbox/adnetworks/SandboxScheduler.h>
#include <mivo/sandbox/adnetworks/topon/SandboxTopOnSdk.h>
#include <mivo/sandbox/adnetworks/video/SandboxVideoSdk.h>

namespace {

using namespace Mivo::sandbox::adnetworks;

void BM_PumpedEvent(benchmark::State& state) {
    auto clock = std::make_shared<ManualSandboxClock>();
    SandboxScheduler scheduler(clock, SandboxScheduler::Delivery::Pumped);
    int ran = 0;
    for (auto _ : state) {
        scheduler.schedule(0, [&ran] { ++ran; });
        scheduler.pump();
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_PumpedEvent);

class CountingListener final : public topon::InterstitialListener {
public:
    std::atomic<int> loaded{0};
    void onInterstitialLoaded(const std::string&) override { ++loaded; }
    void onInterstitialLoadFailed(const std::string&, const std::string&, const std::string&) override {}
    void onInterstitialShown(const std::string&, const topon::AdInfo&) override {}
    void onInterstitialFailedToShow(const std::string&) override {}
    void onInterstitialClosed(const std::string&, const topon::AdInfo&) override {}
    void onInterstitialClicked(const std::string&, const topon::AdInfo&) override {}
    void onInterstitialVideoStarted(const std::string&, const topon::AdInfo&) override {}
    void onInterstitialVideoEnded(const std::string&, const topon::AdInfo&) override {}
    void onInterstitialVideoFailed(const std::string&, const std::string&, const std::string&) override {}
};

// Load, answer on the worker after the latency, and show (which uses the ad up).
void BM_TopOnLoadAnsweredByTheWorker(benchmark::State& state) {
    auto clock = std::make_shared<ManualSandboxClock>();
    topon::SandboxTopOnSdk sdk(clock);
    CountingListener listener;
    sdk.interstitial().setListener(&listener);
    sdk.initSDK("a", "k");
    SandboxConfig config;
    config.defaults.latencyMs = {10, 10};
    config.defaults.outcome = {0, 0, 1};  // the show fails at once: nothing stays up
    sdk.configure(config);
    for (auto _ : state) {
        sdk.interstitial().loadInterstitialAd("i1", {});
        clock->advance(10);
        sdk.settle();
        sdk.interstitial().showInterstitialAd("i1");
        sdk.settle();
        state.PauseTiming();
        sdk.clearRecords();  // the records would otherwise grow with the run
        state.ResumeTiming();
    }
    sdk.interstitial().clearListener(&listener);
    benchmark::DoNotOptimize(listener.loaded.load());
}
BENCHMARK(BM_TopOnLoadAnsweredByTheWorker);

}  // namespace
