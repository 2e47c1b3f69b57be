// A presenter with a player in front of it: the network waits for the player,
// and a rewarded ad rewards only when watched to the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>
#include <mivo/sandbox/adnetworks/topon/SandboxTopOnSdk.h>
#include <mivo/sandbox/adnetworks/video/SandboxVideoSdk.h>
#include "tests/sandbox/adnetworks/AdNetworkTestSupport.h"

namespace {

using namespace Mivo::sandbox::adnetworks;
using adnettest::TopOnRecorder;
using adnettest::VideoRecorder;
using adnettest::WatchedPresenter;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Zero latency makes a load due at once, so a settle() or update() is enough and the clock need
// not move. The display time of 1000 ms is what the presenter later sees as watchMs.
SandboxConfig quick() {
    SandboxConfig c;
    c.defaults.latencyMs = {0, 0};
    c.defaults.displayMs = {1000, 1000};
    c.defaults.outcome = {0, 1, 0};  // headless this would be skipped; the player decides here
    return c;
}

TEST(AdPresenterTest, TopOnWaitsForThePlayerAndRewardsOnlyAVideoWatchedToTheEnd) {
    // Runs the same show twice on fresh objects, once watched to the end and once closed early, so
    // nothing carries over from one ending to the other.
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        auto clock = std::make_shared<ManualSandboxClock>();
        auto player = std::make_shared<WatchedPresenter>();
        topon::SandboxTopOnSdk sdk(clock, player);
        TopOnRecorder heard;
        sdk.rewardedVideo().setListener(&heard);
        sdk.initSDK("a", "k");
        sdk.configure(quick());
        sdk.rewardedVideo().loadVideoAd("r1", {});
        sdk.settle();
        sdk.rewardedVideo().showVideoAd("r1");
        sdk.settle();
        clock->advance(60000);  // nothing ends by itself while a player watches
        sdk.settle();
        // Sixty seconds is far beyond the configured 1000 ms, yet only the load and the start have
        // been heard: with this presenter the display time does not end the show.
        ASSERT_THAT(heard.heard.events(), ElementsAre("rv loaded r1", "rv started r1"));
        // Has to be an ASSERT: with nothing presented, control(0) below would be null and the
        // calls through it would crash.
        ASSERT_EQ(player->shown().size(), 1u);
        EXPECT_EQ(player->shown()[0].format, AdFormat::Rewarded);
        EXPECT_EQ(player->shown()[0].watchMs, 1000);

        // The click comes before the close, and the expected lists depend on that order. After a
        // full watch, the end and the reward are reported before the close.
        player->control(0)->click();
        player->control(0)->close(watched);
        player->control(0)->close(watched);  // a second close is ignored
        sdk.settle();
        if (watched)
            EXPECT_THAT(heard.heard.events(), ElementsAre("rv loaded r1", "rv started r1", "rv clicked r1", "rv ended r1",
                                                          "rv reward r1", "rv closed r1 rewarded"));
        else
            EXPECT_THAT(heard.heard.events(),
                        ElementsAre("rv loaded r1", "rv started r1", "rv clicked r1", "rv closed r1 not rewarded"));
        // The network dismisses the ad exactly once, by the id it was presented with, even though
        // close was called twice.
        EXPECT_THAT(player->dismissed(), ElementsAre(player->shown()[0].id));
    }
}

TEST(AdPresenterTest, ATopOnBannerClosedByThePlayerTapsCloseAndCloses) {
    auto clock = std::make_shared<ManualSandboxClock>();
    auto player = std::make_shared<WatchedPresenter>();
    topon::SandboxTopOnSdk sdk(clock, player);
    TopOnRecorder heard;
    sdk.banner().setListener(&heard);
    sdk.initSDK("a", "k");
    sdk.configure(quick());
    sdk.banner().loadBannerAd("b1", {});
    sdk.settle();
    sdk.banner().showBannerAd("b1", topon::BannerPosition::BottomCenter);
    sdk.settle();
    ASSERT_EQ(player->shown().size(), 1u);
    EXPECT_TRUE(player->shown()[0].closable);
    // Closing by the player gives two callbacks, first the tap on the close button and then the
    // close. The flag is false because a banner has nothing to watch to the end.
    player->control(0)->close(false);
    sdk.settle();
    EXPECT_THAT(heard.heard.events(),
                ElementsAre("banner loaded b1", "banner impression b1", "banner close tapped b1", "banner closed b1"));
}

TEST(AdPresenterTest, AdmobAndTheVideoNetworkFollowThePlayerToo) {
    auto clock = std::make_shared<ManualSandboxClock>();
    auto player = std::make_shared<WatchedPresenter>();
    admob::SandboxAdmobSdk admob(clock, player);
    admob.configure(quick());
    std::vector<std::string> heard;
    // Admob handlers run on the worker thread, so the test's own list needs a lock both when it is
    // written and when it is compared.
    std::mutex mutex;
    auto add = [&](std::string s) {
        std::lock_guard lock(mutex);
        heard.push_back(std::move(s));
    };
    auto rewarded = admob.createRewardedAd("r1");
    rewarded->onUserEarnedReward().attach([&](const admob::Reward&) { add("admob reward"); });
    rewarded->onAdClosed().attach([&](const admob::EventArgs&) { add("admob closed"); });
    rewarded->loadAd(admob::AdRequest::Builder().build());
    admob.settle();
    rewarded->show();
    admob.settle();
    // Closing with true earns the reward although quick() configures a skipped outcome, so the
    // player's answer overrides the configured one.
    player->control(0)->close(true);
    admob.settle();

    video::SandboxVideoSdk vid(clock, player);
    vid.configure(quick());
    VideoRecorder listener;
    vid.addListener(&listener);
    vid.initialize("g", false);
    // The returned answer is not needed. Asking about "v" is what gets it loaded, and the next
    // update() reports it ready.
    vid.isReady("v");
    // The video network is driven by update() here, where the Admob part above uses settle().
    vid.update();
    vid.show("v");
    vid.update();
    // Both networks share one presenter, and the Admob ad took index 0, so the video is the second
    // presentation.
    player->control(1)->close(false);
    vid.update();
    {
        std::lock_guard lock(mutex);
        EXPECT_THAT(heard, ElementsAre("admob reward", "admob closed"));
    }
    EXPECT_THAT(listener.heard.events(), ElementsAre("ready v", "started v", "finished v skipped"));
}

}  // namespace
