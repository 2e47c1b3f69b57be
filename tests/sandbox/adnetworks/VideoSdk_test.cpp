/*
 * Drives the sandbox video SDK through whole placement and banner lifecycles on a hand-moved
 * clock, with a headless screen standing in for the display. Calls into the SDK are recorded at
 * once, but their results are queued by due time and reach listeners and callbacks only inside
 * update(), so each test alternates calls with frames and then compares the recorded event texts.
 * Video placements report to every registered listener, while banners report through the callbacks
 * passed with each load or show. Latency and display time are fixed ranges, which makes every
 * expected moment exact.
 */
#include <mivo/sandbox/adnetworks/video/SandboxVideoSdk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include <functional>

#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>
#include "tests/sandbox/adnetworks/AdNetworkTestSupport.h"

namespace {

using namespace Mivo::sandbox::adnetworks;
using namespace Mivo::sandbox::adnetworks::video;
using adnettest::VideoRecorder;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct VideoRig {
    // The configure hook runs after the defaults are filled in and before the SDK takes the
    // config, so a test can copy c.defaults into a unit and change one field. Both recorders are
    // registered here, which is why every full callTexts() list begins with two addListener
    // entries.
    explicit VideoRig(const std::function<void(SandboxConfig&)>& configure = {}) {
        SandboxConfig config;
        config.defaults.latencyMs = {200, 200};
        config.defaults.displayMs = {1000, 1000};
        config.defaults.retryMs = 0;
        if (configure) configure(config);
        sdk.configure(config);
        sdk.addListener(&one);
        sdk.addListener(&two);
    }
    // A frame later on the main thread.
    void frame(std::int64_t ms) {
        // The clock moves first, so that update() sees everything now due. A frame of 0 ms moves
        // no time and just delivers what is already waiting.
        clock->advance(ms);
        sdk.update();
    }
    std::shared_ptr<ManualSandboxClock> clock = std::make_shared<ManualSandboxClock>();
    std::shared_ptr<HeadlessPresenter> screen = std::make_shared<HeadlessPresenter>();
    // Members are initialised in declaration order, so the SDK must stay below the clock and the
    // screen it is built from.
    SandboxVideoSdk sdk{clock, screen};
    VideoRecorder one;
    VideoRecorder two;
};

TEST(VideoSdkTest, LoadsItsPlacementsOnItsOwnAndTellsEveryListenerOnTheUpdatingThread) {
    VideoRig rig([](SandboxConfig& c) {
        c.units["video"] = c.defaults;
        c.units["rewardedVideo"] = c.defaults;
        // The longer latency fixes the order: video answers at 400 - 200 = 200 ms and
        // rewardedVideo at 400 ms, so a single update at 1000 ms has both due and must deliver
        // video first.
        c.units["rewardedVideo"].latencyMs = {400, 400};
    });
    rig.sdk.initialize("1234567", true);
    EXPECT_TRUE(rig.sdk.initialized());
    EXPECT_TRUE(rig.sdk.testMode());
    rig.clock->advance(1000);
    EXPECT_THAT(rig.one.heard.events(), IsEmpty());  // nothing until the frame's update
    rig.sdk.update();
    EXPECT_THAT(rig.one.heard.events(), ElementsAre("ready video", "ready rewardedVideo"));
    EXPECT_THAT(rig.two.heard.events(), ElementsAre("ready video", "ready rewardedVideo"));
    for (const auto& t : rig.one.heard.threads()) EXPECT_EQ(t, std::this_thread::get_id());
    EXPECT_TRUE(rig.sdk.isReady("video"));
    // isReady is recorded like any other call, whereas initialized() and testMode() leave no
    // entry.
    EXPECT_THAT(rig.sdk.callTexts(),
                ElementsAre("addListener(listener)", "addListener(listener)", "initialize(\"1234567\", true)",
                            "isReady(\"video\")"));
}

TEST(VideoSdkTest, APlacementNamedInACallIsLoadedFromThenOn) {
    VideoRig rig;
    // isReady is more than a query: naming a placement also enrols it for loading. Both placements
    // here begin loading at 0 ms, one at the start and one at its own call, so both answer at 200
    // ms.
    EXPECT_FALSE(rig.sdk.isReady("early"));  // before the start: loaded once it starts
    rig.sdk.initialize("1234567", false);
    EXPECT_FALSE(rig.sdk.isReady("late"));
    rig.frame(200);
    EXPECT_THAT(rig.one.heard.events(), ElementsAre("ready early", "ready late"));
    EXPECT_TRUE(rig.sdk.isReady("late"));
}

TEST(VideoSdkTest, NoFillIsOneErrorForEveryListenerAndThePlacementTriesAgainLater) {
    VideoRig rig([](SandboxConfig& c) {
        c.units["video"] = c.defaults;
        c.units["video"].fill = 0.0;
        c.units["video"].error = "No fill for video";
        // The failure comes at 200 ms, so the retry is due at 5200 ms. The frame of 4999 ms stops
        // at 5199, one short, and the new answer arrives at 5400 after the usual latency.
        c.units["video"].retryMs = 5000;
    });
    rig.sdk.initialize("1234567", false);
    rig.frame(200);
    EXPECT_THAT(rig.one.heard.events(), ElementsAre("error No fill for video"));
    EXPECT_THAT(rig.two.heard.events(), ElementsAre("error No fill for video"));
    // Starting from the current behaviour keeps the unit's latency and retry delay, so only the
    // fill differs when the retry runs.
    UnitBehaviour filled = rig.sdk.config().behaviourFor("video");
    filled.fill = 1.0;
    rig.sdk.setUnit("video", filled);
    rig.frame(4999);
    EXPECT_EQ(rig.one.heard.events().size(), 1u);
    rig.frame(1);    // the retry starts
    rig.frame(200);  // and answers
    EXPECT_THAT(rig.one.heard.events(), ElementsAre("error No fill for video", "ready video"));
}

TEST(VideoSdkTest, APlacementThatRewardsShowsAsARewardedVideo) {
    // The client never says; the network's side does: by the unit's "rewarded", else a
    // placement id that begins with "rewarded".
    struct Case {
        const char* placement;
        std::optional<bool> rewarded;
        AdFormat shownAs;
    };
    // The third case shows an explicit false overriding the "rewarded" prefix, and the fourth an
    // explicit true on an id without it.
    for (const Case c : {Case{"video", std::nullopt, AdFormat::Interstitial},
                         Case{"rewardedVideo", std::nullopt, AdFormat::Rewarded},
                         Case{"rewardedVideo", false, AdFormat::Interstitial}, Case{"bonus", true, AdFormat::Rewarded}}) {
        SCOPED_TRACE(c.placement);
        VideoRig rig([&](SandboxConfig& config) {
            config.units[c.placement] = config.defaults;
            config.units[c.placement].rewarded = c.rewarded;
        });
        rig.sdk.initialize("1234567", false);
        rig.frame(200);
        rig.sdk.show(c.placement);
        rig.frame(0);
        // This has to be an ASSERT, since the next line indexes the first element.
        ASSERT_EQ(rig.screen->onScreen().size(), 1u);
        EXPECT_EQ(rig.screen->onScreen()[0].format, c.shownAs);
    }
}

TEST(VideoSdkTest, ShowsEndWithTheirConfiguredResultAndThePlacementLoadsAgain) {
    struct Case {
        ShowOutcome outcome;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {ShowOutcome::Completed, {"started video", "finished video finished", "ready video"}},
        {ShowOutcome::Skipped, {"started video", "finished video skipped", "ready video"}},
        {ShowOutcome::Failed, {"finished video failed", "ready video"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(showOutcomeName(c.outcome));
        VideoRig rig([&](SandboxConfig& config) {
            config.units["video"] = config.defaults;
            // Exactly one of the three slots, in the order completed, skipped, failed, is set, so
            // each case has a single possible result.
            config.units["video"].outcome = {c.outcome == ShowOutcome::Completed, c.outcome == ShowOutcome::Skipped,
                                             c.outcome == ShowOutcome::Failed};
        });
        rig.sdk.initialize("1234567", false);
        rig.frame(200);
        // Drops the "ready video" of the first load, leaving only the show and the reload to
        // compare.
        rig.one.heard.clear();
        rig.sdk.show("video");
        EXPECT_FALSE(rig.sdk.isReady("video"));  // used up
        rig.frame(0);
        // A failed show never reaches the screen, which is also why its expected list has no
        // "started".
        EXPECT_EQ(rig.screen->onScreen().size(), c.outcome == ShowOutcome::Failed ? 0u : 1u);
        // The first frame covers the 1000 ms display and the second the 200 ms reload. A failed
        // show has already finished by then, so its reload answers within the first.
        rig.frame(1000);
        rig.frame(200);
        EXPECT_EQ(rig.one.heard.events(), c.expected);
        EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
    }
}

TEST(VideoSdkTest, APlacementWithNothingReadyFinishesFailedAtOnce) {
    VideoRig rig;
    rig.sdk.show("video");  // not started
    rig.frame(0);
    rig.sdk.initialize("1234567", false);
    rig.sdk.show(std::nullopt);
    rig.frame(0);
    EXPECT_THAT(rig.one.heard.events(), ElementsAre("finished video failed", "finished <none> failed"));
}

TEST(VideoSdkTest, ARemovedListenerIsNotCalledAgainEvenInTheEventBeingDelivered) {
    VideoRig rig;
    struct Remover final : VideoListener {
        SandboxVideoSdk* sdk = nullptr;
        VideoListener* other = nullptr;
        void onReady(const std::optional<std::string>&) override { sdk->removeListener(other); }
        void onError(const std::string&) override {}
        void onStarted(const std::optional<std::string>&) override {}
        void onFinished(const std::optional<std::string>&, ShowResult) override {}
    } remover;
    // Both recorders are taken out so that the remover can be registered ahead of rig.two. In the
    // opposite order rig.two would hear the event before its removal.
    rig.sdk.removeListener(&rig.one);
    rig.sdk.removeListener(&rig.two);
    remover.sdk = &rig.sdk;
    remover.other = &rig.two;
    rig.sdk.addListener(&remover);
    rig.sdk.addListener(&rig.two);
    rig.sdk.initialize("1234567", false);
    // No unit is configured, so this call is what makes the placement load and triggers onReady.
    rig.sdk.isReady("video");
    rig.frame(200);
    EXPECT_THAT(rig.two.heard.events(), IsEmpty());
}

TEST(VideoSdkTest, BannerLoadsShowsAtItsPositionAndHidesWithItsCallbacks) {
    VideoRig rig([](SandboxConfig& c) { c.defaults.click = 1.0; });
    rig.sdk.initialize("1234567", false);
    std::vector<std::string> heard;
    BannerLoadOptions load{[&] { heard.push_back("loaded"); }, [&](const std::string& m) { heard.push_back("error " + m); }};
    // The first field, the click callback, is left empty on purpose: the click must still appear
    // in the event log without anything being called.
    BannerOptions show{{}, [&] { heard.push_back("shown"); }, [&] { heard.push_back("hidden"); }};
    rig.sdk.bannerSetPosition(BannerPosition::TopCenter);
    // The early show is not kept for later either, as "shown" is heard just once, after the second
    // show.
    rig.sdk.bannerShow("banner", show);  // nothing loaded yet: nothing comes up
    rig.sdk.bannerLoad("banner", load);
    rig.frame(200);
    rig.sdk.bannerShow("banner", show);
    rig.frame(0);
    ASSERT_EQ(rig.screen->onScreen().size(), 1u);
    EXPECT_EQ(rig.screen->onScreen()[0].edge, ScreenEdge::Top);
    EXPECT_EQ(rig.screen->onScreen()[0].align, HorizontalAlign::Center);
    rig.frame(1000);  // clicked, but no click callback was set
    // Passing true destroys the banner as well as hiding it, so a later show needs a new load.
    rig.sdk.bannerHide(true);
    rig.frame(0);
    EXPECT_THAT(heard, ElementsAre("loaded", "shown", "hidden"));
    EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
    EXPECT_THAT(rig.sdk.eventTexts(false), Contains("banner.clickCallback(\"banner\")"));

    rig.sdk.bannerHide(true);  // with nothing up: recorded, no callback
    rig.sdk.bannerShow("banner", show);  // destroyed: must load again
    rig.frame(0);
    EXPECT_THAT(heard, ElementsAre("loaded", "shown", "hidden"));
    EXPECT_THAT(rig.sdk.callTexts(),
                ElementsAre("addListener(listener)", "addListener(listener)", "initialize(\"1234567\", false)",
                            "banner.setPosition(top-center)", "banner.show(\"banner\")", "banner.load(\"banner\")",
                            "banner.show(\"banner\")", "banner.hide(true)", "banner.hide(true)", "banner.show(\"banner\")"));
}

TEST(VideoSdkTest, BannerLoadErrorsComeThroughTheLoadOptions) {
    VideoRig rig([](SandboxConfig& c) {
        // The banner has no unit of its own, so it takes its behaviour from the defaults.
        c.defaults.fill = 0.0;
        c.defaults.error = "no banner today";
    });
    std::vector<std::string> heard;
    BannerLoadOptions load{[&] { heard.push_back("loaded"); }, [&](const std::string& m) { heard.push_back(m); }};
    // A load before the start is answered with an error at the next update and is not carried
    // over, so the test loads again after initialize.
    rig.sdk.bannerLoad("banner", load);  // before the start
    rig.frame(0);
    rig.sdk.initialize("1234567", false);
    rig.sdk.bannerLoad("banner", load);
    rig.frame(200);
    EXPECT_THAT(heard, ElementsAre("the SDK is not initialized", "no banner today"));
}

}  // namespace
