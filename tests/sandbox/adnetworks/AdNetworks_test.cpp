#include <mivo/sandbox/adnetworks/AdNetworks.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/sandbox/adnetworks/AdNetworkTestSupport.h"
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::sandbox::adnetworks;
using adnettest::TopOnRecorder;
using adnettest::VideoRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

AdNetworks::Options manual(const std::shared_ptr<ManualSandboxClock>& clock) {
    AdNetworks::Options o;
    o.clock = clock;
    o.mainQueue = std::make_shared<Mivo::platform::MainThreadQueue>();
    return o;
}

TEST(AdNetworksTest, ADescriptionConfiguresAllThreeWholeOrNotAtAll) {
    AdNetworks nets(manual(std::make_shared<ManualSandboxClock>()));
    std::vector<std::string> faults;
    ASSERT_TRUE(nets.configure(R"({
        "seed": 9,
        "TopOn": { "units": { "b1": { "fill": false } } },
        "Admob": { "seed": 3, "default": { "latencyMs": 10 } }
    })",
                               &faults));
    // The top-level seed is the default for each network. TopOn names none and gets 9, Admob's own
    // 3 wins, and Unity, which has no section at all, ends up as a plain config with seed 9.
    EXPECT_EQ(nets.topon().config().seed, 9u);
    // A boolean is accepted where a chance is expected: false reads as 0.0.
    EXPECT_DOUBLE_EQ(nets.topon().config().behaviourFor("b1").fill, 0.0);
    EXPECT_EQ(nets.admob().config().seed, 3u);
    SandboxConfig plain;
    plain.seed = 9;
    EXPECT_EQ(nets.video().config(), plain);

    // Taken as a copy before the bad call, since comparing the live config with itself would prove
    // nothing.
    const SandboxConfig before = nets.topon().config();
    // Two sections are wrong and both are reported from one call, so reading goes on after the
    // first fault. The unknown key is listed first although it stands last in the text.
    EXPECT_FALSE(nets.configure(R"({"TopOn": {"default": {"fill": 0.5}}, "Unity": {"default": {"click": 2}}, "Vungle": {}})",
                                &faults));
    EXPECT_THAT(faults, ElementsAre("Vungle: unknown key (the networks are \"TopOn\", \"Admob\" and \"Unity\")",
                                    "Unity.default.click: must be a boolean or a number from 0 to 1"));
    EXPECT_EQ(nets.topon().config(), before);  // the good TopOn section was not applied either

    // What it describes, it reads back the same.
    AdNetworks copy(manual(std::make_shared<ManualSandboxClock>()));
    ASSERT_TRUE(copy.configure(nets.describe()));
    EXPECT_EQ(copy.topon().config(), nets.topon().config());
    EXPECT_EQ(copy.admob().config(), nets.admob().config());
}

TEST(AdNetworksTest, TheQaConsoleChangesOneUnitOfOneNetwork) {
    AdNetworks nets(manual(std::make_shared<ManualSandboxClock>()));
    std::vector<std::string> faults;
    EXPECT_TRUE(nets.configureUnit("Unity", "rewardedVideo", R"({"outcome": "skipped"})", &faults));
    // The weights are in the order completed, skipped, failed, so the single word "skipped"
    // becomes {0, 1, 0}.
    EXPECT_EQ(nets.video().config().behaviourFor("rewardedVideo").outcome, (OutcomeWeights{0, 1, 0}));
    EXPECT_FALSE(nets.configureUnit("Unity", "rewardedVideo", R"({"outcome": 1})", &faults));
    EXPECT_FALSE(nets.configureUnit("vivo", "x", "{}", &faults));
    EXPECT_THAT(faults, ElementsAre("Unity.units.rewardedVideo.outcome: must be \"completed\", \"skipped\", \"failed\" or an "
                                    "object of non-negative whole weights of them, not all 0",
                                    "vivo: no such network (\"TopOn\", \"Admob\" or \"Unity\")"));
    // Neither refused call touched the unit: it still has the outcome set by the first call.
    EXPECT_EQ(nets.video().config().behaviourFor("rewardedVideo").outcome, (OutcomeWeights{0, 1, 0}));
}

// One scripted session on networks with chances and spans everywhere.
std::vector<std::string> session(std::uint64_t seed, bool extraCallsForOtherUnits) {
    auto clock = std::make_shared<ManualSandboxClock>();
    AdNetworks nets(manual(clock));
    // Chances and ranges make the run depend on random draws. The weights 2, 1 and 1 make about
    // half of the shows complete, a quarter skip and a quarter fail.
    const std::string chancy = R"({"fill": 0.6, "click": 0.5, "latencyMs": [10, 400], "displayMs": [100, 900],
                                   "outcome": {"completed": 2, "skipped": 1, "failed": 1}, "retryMs": 300})";
    EXPECT_TRUE(nets.configure(R"({"seed": )" + std::to_string(seed) + R"(, "TopOn": {"default": )" + chancy +
                               R"(}, "Unity": {"default": )" + chancy + R"(}})"));
    TopOnRecorder topon;
    VideoRecorder video;
    nets.topon().interstitial().setListener(&topon);
    nets.topon().initSDK("a", "k");
    nets.video().addListener(&video);
    nets.video().initialize("g", false);
    // Each round loads, lets 10 x 100 ms pass, shows, and lets another 1000 ms pass. That is
    // longer than the slowest load (400 ms) and the longest display (900 ms), so a show has time
    // to end before the next round.
    for (int round = 0; round < 12; ++round) {
        nets.topon().interstitial().loadInterstitialAd("i1", {});
        nets.video().isReady("v1");
        if (extraCallsForOtherUnits) {
            nets.topon().interstitial().loadInterstitialAd("other", {});
            nets.video().isReady("other");
        }
        // Time moves in small steps with delivery after each one, so work that one callback leads
        // to can still fall due within the same second.
        for (int step = 0; step < 10; ++step) {
            clock->advance(100);
            nets.settle();
            nets.update();
        }
        nets.topon().interstitial().showInterstitialAd("i1");
        nets.video().show("v1");
        for (int step = 0; step < 10; ++step) {
            clock->advance(100);
            nets.settle();
            nets.update();
        }
    }
    std::vector<std::string> out;
    // The two networks are listed one after the other, not interleaved, so the comparison covers
    // the order within each network but not between them.
    for (const auto& e : topon.heard.events())
        if (e.find("other") == std::string::npos) out.push_back("topon " + e);
    for (const auto& e : video.heard.events())
        if (e.find("other") == std::string::npos && e.rfind("error", 0) != 0) out.push_back("video " + e);
    return out;
}

// Comparing the run with extra calls to the one without shows that draws are kept apart per unit:
// with one shared sequence, the calls for "other" would shift what i1 and v1 draw. The run with
// seed 8 shows that the seed matters at all.
TEST(AdNetworksTest, ASeedRepeatsARunAndOneUnitsDrawsDoNotDependOnAnothersCalls) {
    const auto first = session(7, false);
    EXPECT_EQ(session(7, false), first);
    EXPECT_EQ(session(7, true), first);
    EXPECT_NE(session(8, false), first);
    // The run is not trivial: both fills and failures, and several outcomes.
    const auto has = [&](const std::string& s) {
        return std::any_of(first.begin(), first.end(), [&](const std::string& e) { return e.find(s) != std::string::npos; });
    };
    EXPECT_TRUE(has("topon inter loaded"));
    EXPECT_TRUE(has("topon inter load failed"));
    EXPECT_TRUE(has("video finished v1 finished"));
    EXPECT_TRUE(has("video finished v1 skipped"));
}

TEST(AdNetworksTest, ShutdownStopsEveryDeliveryAndLaterCallsAreOnlyRecorded) {
    auto clock = std::make_shared<ManualSandboxClock>();
    // Held by pointer so that the test can destroy the networks while it still owns the ad object
    // created from them.
    auto nets = std::make_unique<AdNetworks>(manual(clock));
    TopOnRecorder topon;
    VideoRecorder video;
    nets->topon().interstitial().setListener(&topon);
    nets->topon().initSDK("a", "k");
    nets->video().addListener(&video);
    nets->video().initialize("g", false);
    auto inter = nets->admob().createInterstitialAd("i1");
    // Atomic because the handler may run on the network's worker thread while the test thread
    // reads the count.
    std::atomic<int> admobEvents{0};
    inter->onAdLoaded().attach([&](const admob::EventArgs&) { ++admobEvents; });
    nets->topon().interstitial().loadInterstitialAd("i1", {});
    nets->video().isReady("v1");
    inter->loadAd(admob::AdRequest::Builder().build());

    // All three networks have a request under way here and the clock has not moved, so any
    // callback seen later would have been delivered after the shutdown.
    nets->shutdown();
    clock->advance(10'000);
    nets->topon().interstitial().loadInterstitialAd("i2", {});
    nets->update();
    EXPECT_THAT(topon.heard.events(), IsEmpty());
    EXPECT_THAT(video.heard.events(), IsEmpty());
    EXPECT_EQ(admobEvents.load(), 0);
    // The load made after the shutdown is still the last entry of the call log, although it leads
    // to no callback.
    EXPECT_EQ(nets->topon().callTexts().back(), "interstitial.loadInterstitialAd(\"i2\", {})");

    nets.reset();  // the networks go; the ad object the app still holds answers nothing
    inter->loadAd(admob::AdRequest::Builder().build());
    EXPECT_FALSE(inter->isLoaded());
}

class AdNetworksWiringTest : public testsupport::ServicesFixture {};

TEST_F(AdNetworksWiringTest, NothingWiresItselfOnFirstUseAndTheWiredNetworksAreWhatTheAdCodeReaches) {
    // Unwired: clients that take every call and answer none; no sandbox behind them.
    EXPECT_EQ(wiredSandbox(), nullptr);
    const auto none = wiredAdNetworks();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(wiredAdNetworks(), none) << "the same stand-in every time";
    auto ad = none->admob().createInterstitialAd("i1");
    ad->loadAd(admob::AdRequest::Builder().build());
    none->topon().interstitial().loadInterstitialAd("i2", {});
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(none->video().isReady("v1"));
    EXPECT_EQ(wiredSandbox(), nullptr) << "asking wired nothing";

    auto nets = std::make_shared<AdNetworks>(manual(std::make_shared<ManualSandboxClock>()));
    wireAdNetworks(nets);
    // Compared as base-class pointers, because the accessor hands out the AdNetworkClients side of
    // the object.
    EXPECT_EQ(wiredAdNetworks().get(), static_cast<AdNetworkClients*>(nets.get()));
    EXPECT_EQ(wiredSandbox(), nets);
    wireAdNetworks(nullptr);
    EXPECT_EQ(wiredAdNetworks(), none);
    EXPECT_EQ(wiredSandbox(), nullptr);
}

}  // namespace
