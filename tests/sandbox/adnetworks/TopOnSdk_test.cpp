/*
 * Drives the TopOn sandbox through its banner, interstitial and rewarded video clients and
 * compares the callbacks a listener hears with the configured behaviour. TopOnRig ties a manual
 * clock, a headless screen, the SDK and one recorder together. A test loads, advances the clock
 * past the latency, shows, and advances again through the display time. Since advance() also
 * settles the worker, the events can be compared right after it. Calls and callbacks that reached
 * no listener are checked through the SDK's own records.
 */
#include <mivo/sandbox/adnetworks/topon/SandboxTopOnSdk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>
#include "tests/sandbox/adnetworks/AdNetworkTestSupport.h"

namespace {

using namespace Mivo::sandbox::adnetworks;
using adnettest::TopOnRecorder;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A started TopOn sandbox on a manual clock, one recorder on all three clients.
struct TopOnRig {
    // The hook edits the defaults after the rig has set its own, so a test can override the 200 ms
    // latency and the 1000 ms display time as well. Configuring comes after initSDK, before a test
    // makes its first load.
    explicit TopOnRig(const std::function<void(UnitBehaviour&)>& behaviour = {}) {
        sdk.banner().setListener(&heard);
        sdk.interstitial().setListener(&heard);
        sdk.rewardedVideo().setListener(&heard);
        sdk.initSDK("a1", "k1");
        SandboxConfig config;
        config.defaults.latencyMs = {200, 200};
        config.defaults.displayMs = {1000, 1000};
        if (behaviour) behaviour(config.defaults);
        sdk.configure(config);
    }
    // Settling after the clock has moved means that callbacks now due have been delivered on
    // return. advance(0) moves no time and just lets the worker finish what is already due.
    void advance(std::int64_t ms) {
        clock->advance(ms);
        sdk.settle();
    }
    // Starts from what the unit does now and writes the result back for that unit alone, so the
    // fields f leaves untouched keep their values and other units aren't affected.
    void change(const std::string& id, const std::function<void(UnitBehaviour&)>& f) {
        UnitBehaviour b = sdk.config().behaviourFor(id);
        f(b);
        sdk.setUnit(id, b);
    }
    std::vector<std::string> events() const { return heard.heard.events(); }

    std::shared_ptr<ManualSandboxClock> clock = std::make_shared<ManualSandboxClock>();
    std::shared_ptr<HeadlessPresenter> screen = std::make_shared<HeadlessPresenter>();
    // Built from clock and screen, so both must stay declared above it: members are initialised in
    // the order of their declaration.
    topon::SandboxTopOnSdk sdk{clock, screen};
    TopOnRecorder heard;
};

TEST(TopOnSdkTest, RecordsTheStartUpCallsAndRefusesLoadsUntilStartedWithBothCredentials) {
    auto clock = std::make_shared<ManualSandboxClock>();
    topon::SandboxTopOnSdk sdk(clock);
    TopOnRecorder heard;
    sdk.interstitial().setListener(&heard);
    sdk.setChannel("huawei");
    sdk.setLogDebug(true);
    // The second credential is absent, so the SDK isn't started and the load below fails with -1.
    // That answer needs no advance of the clock, only a settle().
    sdk.initSDK("a1", std::nullopt);
    sdk.interstitial().loadInterstitialAd("i1", {});
    sdk.settle();
    EXPECT_FALSE(sdk.started());
    EXPECT_EQ(sdk.channel(), "huawei");
    EXPECT_TRUE(sdk.logDebug());
    EXPECT_THAT(heard.heard.events(), ElementsAre("inter load failed i1 -1 SDK not initialised"));

    // A later call with both credentials still starts the SDK: the incomplete attempt doesn't
    // block it.
    sdk.initSDK("a1", "k1");
    EXPECT_TRUE(sdk.started());
    // ElementsAre fixes the whole list and its order. The refused load and the incomplete initSDK
    // are recorded like the rest, with an absent argument written as null without quotes.
    EXPECT_THAT(sdk.callTexts(),
                ElementsAre("interstitial.setListener(listener)", "setChannel(\"huawei\")", "setLogDebug(true)",
                            "initSDK(\"a1\", null)", "interstitial.loadInterstitialAd(\"i1\", {})",
                            "initSDK(\"a1\", \"k1\")"));
}

TEST(TopOnSdkTest, EachKindAnswersAfterItsLatencyWithFillOrTheConfiguredErrorOnTheWorkerThread) {
    struct Case {
        bool fill;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {true, {"banner loaded b1", "inter loaded i1", "rv loaded r1"}},
        {false,
         {"banner load failed b1 204 out of ads", "inter load failed i1 204 out of ads", "rv load failed r1 204 out of ads"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        TopOnRig rig([&](UnitBehaviour& b) {
            b.fill = c.fill ? 1.0 : 0.0;
            b.errorCode = 204;
            b.error = "out of ads";
            b.latencyMs = {300, 300};
        });
        rig.sdk.banner().loadBannerAd("b1", {});
        rig.sdk.interstitial().loadInterstitialAd("i1", {});
        rig.sdk.rewardedVideo().loadVideoAd("r1", {});
        // One millisecond before the latency of 300 is over, so none of the three may have
        // answered yet.
        rig.advance(299);
        EXPECT_THAT(rig.events(), IsEmpty());
        rig.advance(1);
        EXPECT_EQ(rig.events(), c.expected);
        // The recorder notes the thread of each callback. All must be the SDK's worker and not the
        // thread that asked for the load.
        for (const auto& t : rig.heard.heard.threads()) {
            EXPECT_EQ(t, rig.sdk.workerThreadId());
            EXPECT_NE(t, std::this_thread::get_id());
        }
    }
}

TEST(TopOnSdkTest, FullScreenShowsPlayTheirConfiguredOutcome) {
    struct Case {
        const char* name;
        bool rewarded;
        ShowOutcome outcome;
        bool video;
        bool click;
        std::vector<std::string> expected;  // after the load's answer
    };
    // A failed interstitial reports only its unit id, but with video on it reports a video failure
    // that carries the code and text instead. A skipped rewarded video has neither "rv ended" nor
    // "rv reward", and its close says that it wasn't rewarded.
    const std::vector<Case> cases = {
        {"interstitial completed", false, ShowOutcome::Completed, false, false, {"inter shown i1", "inter closed i1"}},
        {"interstitial clicked video", false, ShowOutcome::Completed, true, true,
         {"inter shown i1", "inter video started i1", "inter clicked i1", "inter video ended i1", "inter closed i1"}},
        {"interstitial video skipped", false, ShowOutcome::Skipped, true, false,
         {"inter shown i1", "inter video started i1", "inter closed i1"}},
        {"interstitial fails to show", false, ShowOutcome::Failed, false, false, {"inter failed to show i1"}},
        {"interstitial video fails", false, ShowOutcome::Failed, true, false, {"inter video failed i1 7 boom"}},
        {"rewarded watched and clicked", true, ShowOutcome::Completed, false, true,
         {"rv started r1", "rv clicked r1", "rv ended r1", "rv reward r1", "rv closed r1 rewarded"}},
        {"rewarded skipped", true, ShowOutcome::Skipped, false, false, {"rv started r1", "rv closed r1 not rewarded"}},
        {"rewarded fails to play", true, ShowOutcome::Failed, false, false, {"rv play failed r1 7 boom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TopOnRig rig([&](UnitBehaviour& b) {
            // Each comparison gives a weight of 1 or 0, so just one outcome has any weight and the
            // draw is certain. Skipped, for example, gives {0, 1, 0}.
            b.outcome = {c.outcome == ShowOutcome::Completed, c.outcome == ShowOutcome::Skipped,
                         c.outcome == ShowOutcome::Failed};
            b.video = c.video;
            b.click = c.click ? 1.0 : 0.0;
            b.showErrorCode = 7;
            b.showError = "boom";
        });
        if (c.rewarded) rig.sdk.rewardedVideo().loadVideoAd("r1", {});
        else rig.sdk.interstitial().loadInterstitialAd("i1", {});
        rig.advance(200);
        // Drops the load's answer, so the expected lists begin with the show.
        rig.heard.heard.clear();
        if (c.rewarded) rig.sdk.rewardedVideo().showVideoAd("r1");
        else rig.sdk.interstitial().showInterstitialAd("i1");
        // Brings the ad up, or reports its failure, without using any of its display time.
        rig.advance(0);
        // On screen while it plays; off when it ends.
        EXPECT_EQ(rig.screen->onScreen().size(), c.outcome == ShowOutcome::Failed ? 0u : 1u);
        // The rig's whole display time of 1000 ms, after which the ad has closed by itself.
        rig.advance(1000);
        EXPECT_EQ(rig.events(), c.expected);
        EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
    }
}

TEST(TopOnSdkTest, ShowsWithNothingLoadedFailAsEachClientDoes) {
    TopOnRig rig;
    rig.sdk.interstitial().showInterstitialAd("i1");
    rig.sdk.rewardedVideo().showVideoAd("r1");
    // Unlike the other two, a banner with nothing loaded gives the listener no callback. The
    // attempt shows up only among the SDK's undelivered events.
    rig.sdk.banner().showBannerAd("b1", topon::BannerPosition::TopCenter);
    rig.advance(0);
    EXPECT_THAT(rig.events(), ElementsAre("inter failed to show i1", "rv play failed r1 -1 no ad loaded"));
    EXPECT_THAT(rig.sdk.eventTexts(false), Contains("no banner loaded: showBannerAd(\"b1\")"));

    // A shown ad is used up: showing it again fails too.
    rig.sdk.interstitial().loadInterstitialAd("i1", {});
    rig.advance(200);
    rig.sdk.interstitial().showInterstitialAd("i1");
    // Called before the clock moves again: the first show has already taken the ad, even though it
    // is still due to play.
    rig.sdk.interstitial().showInterstitialAd("i1");
    rig.advance(0);
    // One failure is from the show at the start of the test, the other from the second show just
    // above.
    EXPECT_THAT(rig.events(), Contains("inter failed to show i1").Times(2));
}

TEST(TopOnSdkTest, BannerComesUpWithItsSizeAndPositionAndPlaysItsOutcome) {
    struct Case {
        const char* name;
        ShowOutcome outcome;
        bool click;
        std::vector<std::string> expected;
        bool stillUp;
    };
    // A completed banner stays up after the display time, where a full-screen ad would close. Only
    // a skipped one goes, with the player's tap reported before the close. A failed one tells the
    // listener nothing, so its expected list is empty.
    const std::vector<Case> cases = {
        {"stays up", ShowOutcome::Completed, false, {"banner impression b1"}, true},
        {"clicked", ShowOutcome::Completed, true, {"banner impression b1", "banner clicked b1"}, true},
        {"closed by the player", ShowOutcome::Skipped, false,
         {"banner impression b1", "banner close tapped b1", "banner closed b1"}, false},
        {"fails to come up", ShowOutcome::Failed, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TopOnRig rig([&](UnitBehaviour& b) {
            b.outcome = {c.outcome == ShowOutcome::Completed, c.outcome == ShowOutcome::Skipped,
                         c.outcome == ShowOutcome::Failed};
            b.click = c.click ? 1.0 : 0.0;
        });
        // The size travels in the load's extras, not in the show, and must come out on the screen
        // unchanged: 1080 by 100, in pixels.
        rig.sdk.banner().loadBannerAd("b1", {{topon::kBannerAdSizeExtraKey, topon::BannerSize{1080, 100, true}}});
        rig.advance(200);
        rig.heard.heard.clear();
        rig.sdk.banner().showBannerAd("b1", topon::BannerPosition::TopCenter);
        rig.advance(0);
        if (c.outcome != ShowOutcome::Failed) {
            ASSERT_EQ(rig.screen->onScreen().size(), 1u);
            const auto shown = rig.screen->onScreen()[0];
            EXPECT_EQ(shown.format, AdFormat::Banner);
            EXPECT_EQ(shown.edge, ScreenEdge::Top);
            EXPECT_EQ(shown.width, 1080);
            EXPECT_EQ(shown.height, 100);
            EXPECT_TRUE(shown.sizeInPixels);
            EXPECT_TRUE(shown.closable);
        }
        rig.advance(1000);
        EXPECT_EQ(rig.events(), c.expected);
        EXPECT_EQ(rig.screen->onScreen().size(), c.stillUp ? 1u : 0u);
        // The recorded call spells the size out as "1080x100 px", so extras can be checked from
        // the text as well.
        EXPECT_THAT(rig.sdk.callTexts(),
                    Contains("banner.loadBannerAd(\"b1\", {\"banner_ad_size\": 1080x100 px})"));
    }
}

TEST(TopOnSdkTest, BannerShownTwiceStaysOneBannerMovesToAnotherEdgeAndGoesWhenRemoved) {
    // A click is certain, so its absence at the end of the test can only come from the removal.
    TopOnRig rig([](UnitBehaviour& b) { b.click = 1.0; });
    rig.sdk.banner().loadBannerAd("b1", {});
    rig.advance(200);
    rig.sdk.banner().showBannerAd("b1", topon::BannerPosition::BottomCenter);
    // Repeating the show at the same edge adds neither a second banner nor a second impression.
    rig.sdk.banner().showBannerAd("b1", topon::BannerPosition::BottomCenter);
    rig.advance(0);
    EXPECT_EQ(rig.screen->onScreen().size(), 1u);
    rig.sdk.banner().showBannerAd("b1", topon::BannerPosition::TopCenter);
    rig.advance(0);
    ASSERT_EQ(rig.screen->onScreen().size(), 1u);
    EXPECT_EQ(rig.screen->onScreen()[0].edge, ScreenEdge::Top);
    // Two impressions from three shows: one for the first show and one for the move to the top
    // edge.
    EXPECT_THAT(rig.events(), ElementsAre("banner loaded b1", "banner impression b1", "banner impression b1"));

    // Removed before its click fell due: the click never comes.
    rig.sdk.banner().removeBannerAd("b1");
    rig.advance(1000);
    EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
    EXPECT_THAT(rig.events(), ElementsAre("banner loaded b1", "banner impression b1", "banner impression b1"));
    rig.sdk.banner().showBannerAd("b1", topon::BannerPosition::TopCenter);  // removed banners are dropped
    rig.advance(0);
    EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
}

TEST(TopOnSdkTest, BannerOnScreenRefreshesAndReportsAFailedRefresh) {
    TopOnRig rig([](UnitBehaviour& b) {
        // A refresh falls every 500 ms, while the display time of 100000 ms is far longer than the
        // test runs, so refreshes are all that happens after the impression.
        b.refreshMs = 500;
        b.displayMs = {100000, 100000};
    });
    rig.sdk.banner().loadBannerAd("b1", {});
    rig.advance(200);
    rig.sdk.banner().showBannerAd("b1", topon::BannerPosition::BottomCenter);
    rig.advance(500);
    // Changed while the banner is up, between its first and second refresh. The next refresh must
    // already use the new fill and error, so a banner may not hold on to the behaviour it was
    // loaded with.
    rig.change("b1", [](UnitBehaviour& b) {
        b.fill = 0.0;
        b.errorCode = 9;
        b.error = "nothing new";
    });
    rig.advance(500);
    EXPECT_THAT(rig.events(), ElementsAre("banner loaded b1", "banner impression b1", "banner refreshed b1",
                                          "banner refresh failed b1 9 nothing new"));
}

TEST(TopOnSdkTest, ALoadUnderWayAnswersOnceAndAReadyAdAnswersFromTheCache) {
    TopOnRig rig;
    rig.sdk.interstitial().loadInterstitialAd("i1", {});
    rig.advance(100);
    // Asked for halfway through the first load's 200 ms. It starts no load of its own and is only
    // noted as an event, so at 200 there is a single answer.
    rig.sdk.interstitial().loadInterstitialAd("i1", {});
    rig.advance(100);
    EXPECT_THAT(rig.events(), ElementsAre("inter loaded i1"));
    EXPECT_THAT(rig.sdk.eventTexts(false), Contains("load already under way for \"i1\""));
    rig.sdk.interstitial().loadInterstitialAd("i1", {});
    // No time passes, yet the answer comes: the ad is still ready from the first load, so the 200
    // ms latency doesn't apply.
    rig.advance(0);
    EXPECT_THAT(rig.events(), ElementsAre("inter loaded i1", "inter loaded i1"));
}

TEST(TopOnSdkTest, TheLastListenerSetHearsEveryUnitOfItsKind) {
    TopOnRig rig;
    TopOnRecorder second;
    // Replaces the rig's recorder for interstitials, and both units loaded below report to the new
    // one: the listener belongs to the client, not to a unit.
    rig.sdk.interstitial().setListener(&second);
    rig.sdk.interstitial().loadInterstitialAd("i1", {});
    rig.sdk.interstitial().loadInterstitialAd("i2", {});
    rig.sdk.interstitial().clearListener(&rig.heard);  // not the one set: no change
    rig.advance(200);
    EXPECT_THAT(rig.events(), IsEmpty());
    EXPECT_THAT(second.heard.events(), ElementsAre("inter loaded i1", "inter loaded i2"));

    rig.sdk.interstitial().clearListener(&second);
    // With no listener left the ad is still shown. The callback that would have been made is kept
    // in the SDK's records as undelivered.
    rig.sdk.interstitial().showInterstitialAd("i1");
    rig.advance(0);
    EXPECT_THAT(second.heard.events(), ElementsAre("inter loaded i1", "inter loaded i2"));
    EXPECT_THAT(rig.sdk.eventTexts(false), Contains("onInterstitialShown(\"i1\")"));
}

TEST(TopOnSdkTest, AnAbsentUnitIdFailsItsLoad) {
    TopOnRig rig;
    // Fails without waiting for the latency. The listener gets an empty id, which leaves two
    // spaces in the expected text, while the recorded call keeps the difference and says null.
    rig.sdk.rewardedVideo().loadVideoAd(std::nullopt, {});
    rig.advance(0);
    EXPECT_THAT(rig.events(), ElementsAre("rv load failed  -1 placement id is empty"));
    EXPECT_THAT(rig.sdk.callTexts(), Contains("rewardedVideo.loadVideoAd(null, {})"));
}

}  // namespace
