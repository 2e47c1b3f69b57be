// One analytics event end to end: parameter text, log line, host call on the desktop recorder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/NullSink.h"
#include <mivo/platform/core/Services.h>
#include <mivo/desktop/HostCallRecorder.h>
#include "report/MIVOReport.h"
#include "sdk/testing/ResetProcessState.h"

namespace {

void wireRecorder(const std::filesystem::path& recordFile) {
    Mivo::platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    s.host = std::make_shared<Mivo::desktop::HostCallRecorder>(recordFile);
    Mivo::platform::wire(std::move(s));
    Mivo::testing::resetProcessState();  // the reporter finds the class on this recorder
}

// The event every ad controller sends per ad-network callback.
void reportControllerEvent() {
    Mivo::MIVOEventParams p;
    p.add("ad-id", "b62b3c5f9d1e2");
    p.add("event-name", "onInterstitialAdLoaded");
    Mivo::MIVOReport::reportEvent("AdvertTopOnInterstitialController", p);
}

void BM_AnalyticsEventRecorded(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "watertree-bench-host";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    wireRecorder(dir / "host_calls.jsonl");
    for (auto _ : state) reportControllerEvent();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventRecorded);

void BM_AnalyticsEventLogOnly(benchmark::State& state) {
    wireRecorder({});
    for (auto _ : state) reportControllerEvent();
}
BENCHMARK(BM_AnalyticsEventLogOnly);

}  // namespace
