// The presenter of the game window: ads become overlays, the player's close
// says whether a full-screen ad was watched to the end.
#include <mivo/desktop/OverlayAdPresenter.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/topon/SandboxTopOnSdk.h>
#include <mivo/sandbox/adnetworks/video/SandboxVideoSdk.h>
#include <mivo/platform/core/Services.h>
#include "tests/sandbox/adnetworks/AdNetworkTestSupport.h"

namespace {

using namespace Mivo::desktop;
using namespace Mivo::sandbox::adnetworks;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the presenter and the sandbox TopOn network together on a manual clock, so time passes
// only when a test advances it. One recorder listens to the rewarded, banner and interstitial ads,
// which makes its event list a single ordered history. A test loads an ad, runs frame() so that
// the answer arrives, shows it, runs frame() again, then reads the overlay through only() and
// closes or taps it through the host. What the player or the network does is heard after the next
// frame() or advance(), so one of them comes before the checks.
class OverlayAdPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Mivo::platform::Services s;
        s.overlays = m_overlays;
        s.mainQueue = m_queue;
        Mivo::platform::wire(std::move(s));
        SandboxConfig c;
        // With no latency a load is answered within the next frame(); the fixed display time below
        // makes the countdown texts exact.
        c.defaults.latencyMs = {0, 0};
        c.defaults.displayMs = {3000, 3000};
        m_sdk.configure(c);
        m_sdk.initSDK("a", "k");
        m_sdk.rewardedVideo().setListener(&m_heard);
        m_sdk.banner().setListener(&m_heard);
        m_sdk.interstitial().setListener(&m_heard);
    }
    void TearDown() override {
        // The network stops while the services are still wired; the empty set then keeps this
        // test's host and queue out of the next one.
        m_sdk.shutdown();
        Mivo::platform::wire(Mivo::platform::Services{});
    }
    // A frame of the main thread.
    void frame() {
        // Settling can queue tasks, and running them can give the network more to settle, so this
        // repeats until a pass runs no task. The limit of ten keeps a chain that goes on queueing
        // from hanging the test.
        for (int i = 0; i < 10; ++i) {
            m_sdk.settle();
            if (m_queue->runPending() == 0) break;
        }
        // Comes after the answers, so that the overlays are brought up to date with ads shown or
        // closed in this same frame.
        m_presenter->update();
    }
    void advance(std::int64_t ms) {
        m_clock->advance(ms);
        frame();
    }
    // Expects exactly one overlay. With none up the check fails but the caller still gets an empty
    // content to compare, so the test goes on without a null pointer.
    const Mivo::platform::OverlayContent& only() {
        const auto ids = m_overlays->shown();
        EXPECT_EQ(ids.size(), 1u);
        static Mivo::platform::OverlayContent none;
        return ids.empty() ? none : *m_overlays->content(ids[0]);
    }
    Mivo::platform::OverlayId onlyId() { return m_overlays->shown().at(0); }

    std::shared_ptr<Mivo::platform::RecordingOverlayHost> m_overlays = std::make_shared<Mivo::platform::RecordingOverlayHost>();
    std::shared_ptr<Mivo::platform::MainThreadQueue> m_queue = std::make_shared<Mivo::platform::MainThreadQueue>();
    std::shared_ptr<ManualSandboxClock> m_clock = std::make_shared<ManualSandboxClock>();
    // The first option says that a player watches: the ad then stays until its close is pressed.
    // The initializer uses the clock and the queue, so both must be declared above it, as the
    // presenter must be above the SDK.
    std::shared_ptr<OverlayAdPresenter> m_presenter =
        std::make_shared<OverlayAdPresenter>(OverlayAdPresenter::Options{true, m_clock, m_queue});
    topon::SandboxTopOnSdk m_sdk{m_clock, m_presenter};
    adnettest::TopOnRecorder m_heard;
};

TEST_F(OverlayAdPresenterTest, ARewardedOverlayCountsDownAndRewardsOnlyWhenClosedAfterTheCountdown) {
    // Both passes share one fixture, so the early close goes first and its notice must be gone
    // before the second pass, where only() again expects a single overlay.
    for (const bool waitForIt : {false, true}) {
        SCOPED_TRACE(waitForIt ? "closed after the countdown" : "closed early");
        m_heard.heard.clear();
        m_sdk.rewardedVideo().loadVideoAd("r1", {});
        frame();
        m_sdk.rewardedVideo().showVideoAd("r1");
        frame();
        const Mivo::platform::OverlayContent& card = only();
        EXPECT_EQ(card.kind, Mivo::platform::OverlayContent::Kind::FullScreen);
        EXPECT_EQ(card.title, "Ad");
        EXPECT_THAT(card.body, HasSubstr("TopOn\nRewarded video\nr1\n"));
        EXPECT_THAT(card.body, HasSubstr("Reward in 3 s"));
        EXPECT_EQ(card.closeLabel, "X");
        advance(1000);
        EXPECT_THAT(only().body, HasSubstr("Reward in 2 s"));
        if (waitForIt) {
            advance(2000);
            EXPECT_THAT(only().body, HasSubstr("Reward earned!"));
        }
        // The network waits for the player, however long the display time.
        advance(waitForIt ? 0 : 1000);
        // By now 3000 ms have passed in the waiting pass and 2000 ms in the other, and in both the
        // card is still up.
        ASSERT_EQ(m_overlays->shown().size(), 1u);
        EXPECT_TRUE(m_overlays->pressClose(onlyId()));
        frame();
        // A full watch adds "ended" and "reward", in that order, before the close; an early close
        // goes straight from "started" to "closed".
        if (waitForIt)
            EXPECT_THAT(m_heard.heard.events(), ElementsAre("rv loaded r1", "rv started r1", "rv ended r1",
                                                            "rv reward r1", "rv closed r1 rewarded"));
        else
            EXPECT_THAT(m_heard.heard.events(), ElementsAre("rv loaded r1", "rv started r1", "rv closed r1 not rewarded"));
        if (!waitForIt) {
            // Closed early: a notice at the top says that no reward comes, for a while.
            const Mivo::platform::OverlayContent& notice = only();
            EXPECT_EQ(notice.kind, Mivo::platform::OverlayContent::Kind::Banner);
            EXPECT_EQ(notice.edge, Mivo::platform::OverlayContent::Edge::Top);
            EXPECT_EQ(notice.title, "No reward");
            EXPECT_EQ(notice.body, "The video was closed before its end");
            EXPECT_EQ(m_overlays->topFullScreen(), 0) << "it takes no input from the game";
            // Checks both sides of the limit: still up 100 ms before the notice time has run out,
            // gone once it is reached.
            advance(OverlayAdPresenter::kNoRewardNoticeMs - 100);
            EXPECT_EQ(m_overlays->shown().size(), 1u);
            advance(100);
        }
        EXPECT_THAT(m_overlays->shown(), IsEmpty());
    }
}

// An interstitial has no reward to lose, so closing it with the whole 3 s left clears the screen
// at once.
TEST_F(OverlayAdPresenterTest, AnInterstitialClosedEarlyLeavesNoNotice) {
    m_sdk.interstitial().loadInterstitialAd("i1", {});
    frame();
    m_sdk.interstitial().showInterstitialAd("i1");
    frame();
    EXPECT_THAT(only().body, HasSubstr("Ad ends in 3 s"));
    EXPECT_TRUE(m_overlays->pressClose(onlyId()));
    frame();
    EXPECT_THAT(m_overlays->shown(), IsEmpty());
}

TEST_F(OverlayAdPresenterTest, ABannerIsAStripAtItsEdgeThatThePlayerCanTap) {
    m_sdk.banner().loadBannerAd("b1", {});
    frame();
    m_sdk.banner().showBannerAd("b1", topon::BannerPosition::TopCenter);
    frame();
    const Mivo::platform::OverlayContent& strip = only();
    EXPECT_EQ(strip.kind, Mivo::platform::OverlayContent::Kind::Banner);
    EXPECT_EQ(strip.edge, Mivo::platform::OverlayContent::Edge::Top);
    EXPECT_EQ(strip.title, "Ad \xC2\xB7 TopOn");
    EXPECT_EQ(strip.body, "b1");
    // A tap counts as a click and leaves the strip up; it goes when the network removes the banner
    // below.
    EXPECT_TRUE(m_overlays->pressBody(onlyId()));
    frame();
    EXPECT_THAT(m_heard.heard.events(), ElementsAre("banner loaded b1", "banner impression b1", "banner clicked b1"));
    // The network takes it down: the strip goes.
    m_sdk.banner().removeBannerAd("b1");
    frame();
    EXPECT_THAT(m_overlays->shown(), IsEmpty());
}

TEST_F(OverlayAdPresenterTest, UnwatchedTheOverlayIsDrawnAndTheNetworkEndsTheAdByItself) {
    auto headless = std::make_shared<OverlayAdPresenter>(OverlayAdPresenter::Options{false, m_clock, m_queue});
    // The fixture's pointer is replaced too, because frame() updates whatever it holds; the SDK
    // alone would leave the new presenter without updates.
    m_presenter = headless;
    m_sdk.setPresenter(headless);
    m_sdk.interstitial().loadInterstitialAd("i1", {});
    frame();
    m_sdk.interstitial().showInterstitialAd("i1");
    frame();
    EXPECT_THAT(only().body, HasSubstr("TopOn\nInterstitial\ni1\n\nAd ends in 3 s"));
    // Nobody presses close here: the 3000 ms of display time alone end the ad and take the overlay
    // down.
    advance(3000);
    EXPECT_THAT(m_overlays->shown(), IsEmpty());
    EXPECT_THAT(m_heard.heard.events(), ElementsAre("inter loaded i1", "inter shown i1", "inter closed i1"));
}

// The text functions are static and take the ad and the elapsed time, so no network, clock or
// overlay is needed.
TEST_F(OverlayAdPresenterTest, TheTextsNameTheNetworkTheKindAndATestAd) {
    AdPresentation ad;
    ad.network = "Unity";
    ad.unitId = "rewardedVideo";
    ad.format = AdFormat::Rewarded;
    ad.watchMs = 2500;
    ad.testAd = true;
    // Seconds left are rounded up: at 0 ms, 2500 ms remain and read as 3 s; at 1501 ms, 999 ms
    // remain and read as 1 s. At 2500 ms nothing remains and the reward text replaces the
    // countdown.
    EXPECT_EQ(OverlayAdPresenter::fullScreenBody(ad, 0),
              "Unity\nRewarded video\nrewardedVideo\nTest ad\n\nReward in 3 s\nClosing now gives no reward");
    EXPECT_THAT(OverlayAdPresenter::fullScreenBody(ad, 1501), HasSubstr("Reward in 1 s"));
    EXPECT_THAT(OverlayAdPresenter::fullScreenBody(ad, 2500), HasSubstr("Reward earned!"));
    ad.format = AdFormat::Banner;
    // A strip sits at the top or the bottom, so a banner asked for in the middle falls to the
    // bottom edge. Its test mark stands before the unit on the same line, not on a line of its
    // own.
    ad.edge = ScreenEdge::Middle;
    const auto strip = OverlayAdPresenter::contentFor(ad);
    EXPECT_EQ(strip.edge, Mivo::platform::OverlayContent::Edge::Bottom);
    EXPECT_EQ(strip.body, "Test ad \xC2\xB7 rewardedVideo");
}

}  // namespace
