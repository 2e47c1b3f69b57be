// The ad controllers: what a network callback costs on its way from the worker
// thread to the controller on the main thread, and a whole AdMob load round trip.
#include <benchmark/benchmark.h>

#include "bench/NullSink.h"
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/Services.h>
#include "advertisement/AdvertControllerFactory.h"
#include "advertisement/AdvertManager.h"
#include "advertisement/topon/AdvertTopOnInterstitialController.h"

namespace {

using namespace Mivo::advertisement;

std::shared_ptr<Mivo::sandbox::adnetworks::ManualSandboxClock> wireQuietServices() {
    Mivo::platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    auto clock = std::make_shared<Mivo::sandbox::adnetworks::ManualSandboxClock>();
    Mivo::platform::wire(std::move(s));
    Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>(
        Mivo::sandbox::adnetworks::AdNetworks::Options{clock, nullptr, Mivo::platform::services().mainQueue}));
    return clock;
}

Mivo::Json unit(const std::string& source, const std::string& id) {
    return {{"source", source}, {"adid", id}, {"loadSecond", 0}, {"showTimes", 0}};
}

// One callback posted from another thread's side and run on the main thread: the relay and the line.
void BM_TopOnCallbackToTheMainThread(benchmark::State& state) {
    wireQuietServices();
    {
        auto made = AdvertControllerFactory::make("TopOn", AdvertManager::ADTYPE_INTERSTITIAL, unit("TopOn", "i1"), "a",
                                                  "d", false);
        auto* c = dynamic_cast<AdvertTopOnInterstitialController*>(made.controller.get());
        const Mivo::adnetworks::topon::AdInfo info;
        for (auto _ : state) {
            c->onInterstitialVideoStarted("i1", info);
            Mivo::platform::services().mainQueue->runPending();
        }
    }
    Mivo::platform::wire(Mivo::platform::Services{});
}
BENCHMARK(BM_TopOnCallbackToTheMainThread);

// load: a new ad object, the request, the answer on AdMob's worker, the relay,
// baseOnLoaded with its line and analytics event.
void BM_AdmobInterstitialLoadRoundTrip(benchmark::State& state) {
    auto clock = wireQuietServices();
    {
        auto c = AdvertControllerFactory::make("Admob", AdvertManager::ADTYPE_INTERSTITIAL, unit("Admob", "a1"), "a",
                                               "d", false)
                     .controller;
        Mivo::sandbox::adnetworks::UnitBehaviour quick;
        quick.latencyMs = {1, 1};
        Mivo::sandbox::adnetworks::wiredSandbox()->admob().setUnit("a1", quick);
        for (auto _ : state) {
            c->load(nullptr, {});
            clock->advance(1);
            Mivo::sandbox::adnetworks::wiredSandbox()->settle();
            Mivo::platform::services().mainQueue->runPending();
            state.PauseTiming();
            Mivo::sandbox::adnetworks::wiredSandbox()->admob().clearRecords();  // the records would grow with the run
            state.ResumeTiming();
        }
    }
    Mivo::platform::wire(Mivo::platform::Services{});
}
BENCHMARK(BM_AdmobInterstitialLoadRoundTrip);

}  // namespace
