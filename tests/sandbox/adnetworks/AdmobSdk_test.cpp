#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>
#include "tests/sandbox/adnetworks/AdNetworkTestSupport.h"

namespace {

using namespace Mivo::sandbox::adnetworks;
using namespace Mivo::sandbox::adnetworks::admob;
using adnettest::Heard;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Attaches the four events that all three ad types share. The handlers hold the Heard by
// reference, so it must live as long as events can arrive, but copy the name, so a temporary
// string may be passed.
template <class Ad>
void hearBasics(Ad& ad, Heard& heard, const std::string& who) {
    ad.onAdLoaded().attach([&heard, who](const EventArgs&) { heard.add(who + " loaded"); });
    ad.onAdFailedToLoad().attach(
        [&heard, who](const AdErrorEventArgs& e) { heard.add(who + " failed to load " + std::to_string(e.code) + " " + e.message); });
    ad.onAdOpening().attach([&heard, who](const EventArgs&) { heard.add(who + " opening"); });
    // Includes the text of the event argument, which is why the expected closes read "inter closed
    // EventArgs".
    ad.onAdClosed().attach([&heard, who](const EventArgs& e) { heard.add(who + " closed " + e.toString()); });
}

void hear(BannerView& ad, Heard& heard, const std::string& who = "banner") {
    hearBasics(ad, heard, who);
    ad.onAdLeavingApplication().attach([&heard, who](const EventArgs&) { heard.add(who + " leaving"); });
}
void hear(InterstitialAd& ad, Heard& heard, const std::string& who = "inter") {
    hearBasics(ad, heard, who);
    ad.onAdLeavingApplication().attach([&heard, who](const EventArgs&) { heard.add(who + " leaving"); });
}
// Rewarded ads add a failed show and the reward to the shared events. No handler for leaving the
// application is attached here, so a click on a rewarded ad leaves no trace in the recorded texts.
void hear(RewardedAd& ad, Heard& heard, const std::string& who = "rv") {
    hearBasics(ad, heard, who);
    ad.onAdFailedToShow().attach(
        [&heard, who](const AdErrorEventArgs& e) { heard.add(who + " failed to show " + std::to_string(e.code) + " " + e.message); });
    ad.onUserEarnedReward().attach([&heard, who](const Reward& r) { heard.add(who + " reward " + r.toString()); });
}

struct AdmobRig {
    explicit AdmobRig(const std::function<void(UnitBehaviour&)>& behaviour = {}) {
        SandboxConfig config;
        config.defaults.latencyMs = {200, 200};
        config.defaults.displayMs = {1000, 1000};
        if (behaviour) behaviour(config.defaults);
        sdk.configure(config);
    }
    void advance(std::int64_t ms) {
        clock->advance(ms);
        sdk.settle();
    }
    std::shared_ptr<ManualSandboxClock> clock = std::make_shared<ManualSandboxClock>();
    std::shared_ptr<HeadlessPresenter> screen = std::make_shared<HeadlessPresenter>();
    std::shared_ptr<Mivo::platform::MainThreadQueue> mainQueue = std::make_shared<Mivo::platform::MainThreadQueue>();
    SandboxAdmobSdk sdk{clock, screen, mainQueue};
    Heard heard;
};


TEST(AdmobSdkTest, StartCompletesOnTheMainThreadAndAdsLoadWithoutIt) {
    AdmobRig rig;
    auto ad = rig.sdk.createInterstitialAd("i1");
    hear(*ad, rig.heard);
    // Loads before initialize() has been called, and the ad still arrives.
    ad->loadAd(AdRequest::Builder().build());
    rig.advance(200);
    EXPECT_THAT(rig.heard.events(), ElementsAre("inter loaded"));

    // Needs no lock, unlike the recorded ad events: the completion runs inside runPending(), on
    // this thread.
    std::vector<std::string> statuses;
    std::thread::id where;
    rig.sdk.initialize([&](const InitializationStatus& s) {
        statuses.push_back(s.toString());
        where = std::this_thread::get_id();
    });
    rig.advance(0);
    EXPECT_THAT(statuses, IsEmpty());  // not before the main thread runs its queue
    // The return value is the number of tasks run, so this also shows that the start posted
    // exactly one.
    EXPECT_EQ(rig.mainQueue->runPending(), 1u);
    EXPECT_THAT(statuses, ElementsAre("InitializationStatus(sandbox=Ready)"));
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_TRUE(rig.sdk.initialized());
}

TEST(AdmobSdkTest, LoadsAnswerAfterTheirLatencyOnTheWorkerThread) {
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill);
        AdmobRig rig([&](UnitBehaviour& b) {
            // The bool becomes a chance of 1 or 0, so both runs have a certain result without
            // relying on a seed.
            b.fill = fill;
            b.errorCode = 3;
            b.error = "No fill.";
        });
        auto banner = rig.sdk.createBannerView("b1", AdSize::banner(), AdPosition::Bottom);
        auto inter = rig.sdk.createInterstitialAd("i1");
        auto rv = rig.sdk.createRewardedAd("r1");
        hear(*banner, rig.heard);
        hear(*inter, rig.heard);
        hear(*rv, rig.heard);
        banner->loadAd(AdRequest::Builder().build());
        inter->loadAd(AdRequest::Builder().build());
        rv->loadAd(AdRequest::Builder().build());
        // One millisecond short of the 200 ms latency nothing may have been heard; the next
        // advance reaches it exactly. Together they pin the moment of the answer.
        rig.advance(199);
        EXPECT_THAT(rig.heard.events(), IsEmpty());
        EXPECT_FALSE(inter->isLoaded());
        rig.advance(1);
        if (fill)
            EXPECT_THAT(rig.heard.events(), ElementsAre("banner loaded", "inter loaded", "rv loaded"));
        else
            EXPECT_THAT(rig.heard.events(), ElementsAre("banner failed to load 3 No fill.", "inter failed to load 3 No fill.",
                                                        "rv failed to load 3 No fill."));
        EXPECT_EQ(inter->isLoaded(), fill);
        EXPECT_EQ(rv->isLoaded(), fill);
        // Checks each recorded callback and not just the first, since the three objects deliver
        // separately.
        for (const auto& t : rig.heard.threads()) EXPECT_EQ(t, rig.sdk.workerThreadId());
        // The numbers after # come from one count across all ad types, hence banner#1,
        // interstitial#2 and rewarded#3. The isLoaded() queries are logged as well: the
        // interstitial is asked twice above, once before and once after the answer, so adding a
        // query to this test changes the list.
        EXPECT_THAT(rig.sdk.callTexts(),
                    ElementsAre("createBannerView(\"b1\", 320x50, bottom, -> banner#1)",
                                "createInterstitialAd(\"i1\", -> interstitial#2)", "createRewardedAd(\"r1\", -> rewarded#3)",
                                "banner#1.loadAd(default request)", "interstitial#2.loadAd(default request)",
                                "rewarded#3.loadAd(default request)", "interstitial#2.isLoaded()", "interstitial#2.isLoaded()",
                                "rewarded#3.isLoaded()"));
    }
}

TEST(AdmobSdkTest, FullScreenShowsPlayTheirConfiguredOutcome) {
    struct Case {
        const char* name;
        bool rewarded;
        ShowOutcome outcome;
        bool click;
        std::vector<std::string> expected;
    };
    // Each row gives the ad type, the forced outcome, whether a click happens, and the exact
    // events expected after the load. An interstitial closes with the same event whether watched
    // or skipped, so only rewarded rows can tell the two apart.
    const std::vector<Case> cases = {
        {"interstitial watched", false, ShowOutcome::Completed, false, {"inter opening", "inter closed EventArgs"}},
        {"interstitial clicked", false, ShowOutcome::Skipped, true, {"inter opening", "inter leaving", "inter closed EventArgs"}},
        {"interstitial fails: no event for it", false, ShowOutcome::Failed, false, {}},
        {"rewarded watched", true, ShowOutcome::Completed, true,
         {"rv opening", "rv reward Reward(type=gems, amount=5)", "rv closed EventArgs"}},
        {"rewarded skipped", true, ShowOutcome::Skipped, false, {"rv opening", "rv closed EventArgs"}},
        {"rewarded fails to show", true, ShowOutcome::Failed, false, {"rv failed to show 7 boom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdmobRig rig([&](UnitBehaviour& b) {
            // Each comparison gives 1 or 0, so all the weight falls on the wanted outcome: Skipped
            // becomes {0, 1, 0}.
            b.outcome = {c.outcome == ShowOutcome::Completed, c.outcome == ShowOutcome::Skipped,
                         c.outcome == ShowOutcome::Failed};
            b.click = c.click;
            b.showErrorCode = 7;
            b.showError = "boom";
            b.rewardType = "gems";
            b.rewardAmount = 5;
        });
        // Only one of the two is set in each case, and the code below uses whether rv is null to
        // tell which.
        std::shared_ptr<InterstitialAd> inter;
        std::shared_ptr<RewardedAd> rv;
        if (c.rewarded) {
            rv = rig.sdk.createRewardedAd("r1");
            hear(*rv, rig.heard);
            rv->loadAd(AdRequest::Builder().build());
        } else {
            inter = rig.sdk.createInterstitialAd("i1");
            hear(*inter, rig.heard);
            inter->loadAd(AdRequest::Builder().build());
        }
        rig.advance(200);
        // Drops the load event, so that the expected lists contain only what the show causes.
        rig.heard.clear();
        if (rv) rv->show();
        else inter->show();
        // Lets the show begin without any time passing, so the screen can be checked while the ad
        // is still up.
        rig.advance(0);
        // A show that fails never reaches the screen; the other outcomes have one ad up at this
        // point.
        EXPECT_EQ(rig.screen->onScreen().size(), c.outcome == ShowOutcome::Failed ? 0u : 1u);
        // The loaded ad is spent as soon as the show begins, not when it closes, so another show
        // would need a new load.
        EXPECT_FALSE(rv ? rv->isLoaded() : inter->isLoaded());  // used up
        // Exactly the configured display time, after which the headless screen has ended the ad.
        rig.advance(1000);
        EXPECT_EQ(rig.heard.events(), c.expected);
        EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
    }
}

// The two types differ on purpose: a rewarded ad reports code 1 to its handler, while an
// interstitial tells its handlers nothing and the ignored call can be found only in the SDK's own
// event log.
TEST(AdmobSdkTest, ShowsWithNothingLoadedDoWhatEachObjectDoes) {
    AdmobRig rig;
    auto inter = rig.sdk.createInterstitialAd("i1");
    auto rv = rig.sdk.createRewardedAd("r1");
    hear(*inter, rig.heard);
    hear(*rv, rig.heard);
    inter->show();
    rv->show();
    rig.advance(0);
    EXPECT_THAT(rig.heard.events(), ElementsAre("rv failed to show 1 The ad is not ready"));
    EXPECT_THAT(rig.sdk.eventTexts(false), Contains("interstitial#1.show ignored: no ad loaded"));
}

TEST(AdmobSdkTest, BannerViewComesUpByItselfWhenLoadedAndATapOpensLeavesAndCloses) {
    // A chance of 1.0 makes the tap certain.
    AdmobRig rig([](UnitBehaviour& b) { b.click = 1.0; });
    // Cast to the sandbox class because the test asks isShowing(). The unit id starts with the
    // test-unit prefix, which is what makes the presentation carry testAd below.
    auto banner = std::static_pointer_cast<SandboxBannerView>(rig.sdk.createBannerView(
        std::string(AdmobSdk::kTestUnitPrefix) + "6300978111", AdSize::banner(), AdPosition::Bottom));
    hear(*banner, rig.heard);
    banner->loadAd(AdRequest::Builder().build());
    rig.advance(200);
    // No show call was made: the finished load alone put the banner on screen. The ASSERT protects
    // the access to element 0 below.
    ASSERT_EQ(rig.screen->onScreen().size(), 1u);
    const auto shown = rig.screen->onScreen()[0];
    EXPECT_EQ(shown.format, AdFormat::Banner);
    EXPECT_EQ(shown.edge, ScreenEdge::Bottom);
    EXPECT_EQ(shown.width, 320);
    EXPECT_EQ(shown.height, 50);
    EXPECT_FALSE(shown.closable);
    EXPECT_TRUE(shown.testAd);
    EXPECT_TRUE(banner->isShowing());
    rig.advance(1000);
    EXPECT_THAT(rig.heard.events(), ElementsAre("banner loaded", "banner opening", "banner leaving", "banner closed EventArgs"));

    banner->destroy();
    rig.advance(0);
    // Destroying the view takes its banner off the screen, once the worker has handled the call.
    EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
    EXPECT_FALSE(banner->isShowing());
    banner->loadAd(AdRequest::Builder().build());  // a destroyed view stays destroyed
    rig.advance(200);
    // Still the four events from before the destroy, so the later load was neither answered nor
    // reported as failed.
    EXPECT_EQ(rig.heard.events().size(), 4u);
}

// The show-count reload: the main-thread reaction to an interstitial's opening
// destroys that very interstitial and loads a new one while the ad is on screen.
TEST(AdmobSdkTest, EventsOfADestroyedObjectAreDroppedAndNeverReachItsHandlers) {
    // The certain click matters here: it adds a leaving event after the opening, giving two late
    // events that have to be dropped instead of one.
    AdmobRig rig([](UnitBehaviour& b) { b.click = 1.0; });
    std::vector<std::string> onMain;  // touched on the main thread only
    std::shared_ptr<InterstitialAd> current;
    std::function<void()> reload;
    // As the ad code does: handlers run on the worker and post to the main thread.
    auto attach = [&](const std::shared_ptr<InterstitialAd>& ad, const std::string& who) {
        // Runs on the worker thread and only queues the work; the list is written, and the
        // follow-up called, when the main queue runs. The name and text are copied into the task
        // because the handler has returned by then.
        auto post = [&rig, &onMain, who](std::string what, std::function<void()> then = {}) {
            rig.mainQueue->post([&onMain, who, what, then] {
                onMain.push_back(who + " " + what);
                if (then) then();
            });
        };
        ad->onAdLoaded().attach([post](const EventArgs&) { post("loaded"); });
        // Captures reload by reference because it is still an empty function when this lambda is
        // written; it is assigned below, before any handler can run.
        ad->onAdOpening().attach([post, &reload](const EventArgs&) { post("opening", [&reload] { reload(); }); });
        ad->onAdLeavingApplication().attach([post](const EventArgs&) { post("leaving"); });
        ad->onAdClosed().attach([post](const EventArgs&) { post("closed"); });
    };
    int made = 0;
    // The old object is destroyed before the new one takes its place, so on the second call this
    // happens while the first ad is still on screen. The counter names the first object "first"
    // and any later one "second".
    reload = [&] {
        if (current) current->destroy();
        current = rig.sdk.createInterstitialAd("i1");
        attach(current, made++ == 0 ? "first" : "second");
        current->loadAd(AdRequest::Builder().build());
    };
    reload();
    rig.advance(200);
    rig.mainQueue->runPending();
    // Keeps the first object alive after current moves on, so its state can still be checked at
    // the end.
    std::shared_ptr<InterstitialAd> first = current;
    first->show();
    rig.advance(0);
    rig.mainQueue->runPending();  // "opening": destroys the first, loads the second
    ASSERT_NE(current, first);
    // Covers two things at once: the second object's load, due after 200 ms, and the end of the
    // first ad's 1000 ms on screen.
    rig.advance(1000);
    rig.mainQueue->runPending();

    // The first object's leaving and close came after its destroy, so they appear in the SDK's
    // event log as dropped and never in the list its handlers write to.
    EXPECT_THAT(onMain, ElementsAre("first loaded", "first opening", "second loaded"));
    EXPECT_THAT(rig.sdk.eventTexts(false), ElementsAre("interstitial#1.onAdLeavingApplication() dropped: destroyed",
                                                      "interstitial#1.onAdClosed() dropped: destroyed"));
    // The ad of the destroyed object stayed up until it ended by itself.
    EXPECT_THAT(rig.screen->onScreen(), IsEmpty());
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(first->onAdClosed().size(), 0u);  // its handlers are released
}

TEST(AdmobSdkTest, DestroyFromInsideItsOwnHandlerDropsTheRestOfTheShow) {
    AdmobRig rig;
    auto ad = std::static_pointer_cast<SandboxInterstitialAd>(rig.sdk.createInterstitialAd("i1"));
    hear(*ad, rig.heard);
    // Attached after the recorder's handler for the same event, and the opening is still recorded.
    // The destroy then happens on the worker thread in the middle of a delivery, and the close
    // that would have followed is not heard.
    ad->onAdOpening().attach([ad](const EventArgs&) { ad->destroy(); });
    ad->loadAd(AdRequest::Builder().build());
    rig.advance(200);
    ad->show();
    rig.advance(1000);
    EXPECT_THAT(rig.heard.events(), ElementsAre("inter loaded", "inter opening"));
    EXPECT_TRUE(ad->isDestroyed());
}

// The counterpart of the destroyed case: letting go of an object is not destroying it. The SDK
// keeps it alive while its show is under way and still delivers the reward and the close.
TEST(AdmobSdkTest, AReplacedRewardedObjectThatWasNotDestroyedStillDeliversItsLateEvents) {
    AdmobRig rig;
    auto first = rig.sdk.createRewardedAd("r1");
    hear(*first, rig.heard, "first");
    first->loadAd(AdRequest::Builder().build());
    rig.advance(200);
    first->show();
    rig.advance(0);
    // The owner moves on to a new object and lets go of the old one.
    auto second = rig.sdk.createRewardedAd("r1");
    hear(*second, rig.heard, "second");
    second->loadAd(AdRequest::Builder().build());
    // Watches the object without owning it, so the test can see when the SDK lets go of it as
    // well.
    std::weak_ptr<RewardedAd> old = first;
    first.reset();
    rig.advance(1000);
    // The second load answers 200 ms into this advance, ahead of the first ad's end at 1000 ms, so
    // its event stands between the first object's opening and its reward.
    EXPECT_THAT(rig.heard.events(), ElementsAre("first loaded", "first opening", "second loaded",
                                                "first reward Reward(type=coins, amount=1)", "first closed EventArgs"));
    EXPECT_TRUE(old.expired());  // gone once the network had nothing more for it
}

// The second call neither starts another request nor fails; it shares the answer of the first, so
// the handlers hear a single load.
TEST(AdmobSdkTest, TwoLoadsBeforeTheAnswerMakeOneRequest) {
    AdmobRig rig;
    auto ad = rig.sdk.createInterstitialAd("i1");
    hear(*ad, rig.heard);
    ad->loadAd(AdRequest::Builder().build());
    ad->loadAd(AdRequest::Builder().build());
    rig.advance(200);
    EXPECT_THAT(rig.heard.events(), ElementsAre("inter loaded"));
    EXPECT_THAT(rig.sdk.eventTexts(false), Contains("interstitial#1.loadAd joins the load under way"));
}

TEST(AdmobSdkTest, AnAbsentUnitIdIsAnInvalidRequest) {
    AdmobRig rig;
    auto ad = rig.sdk.createRewardedAd(std::nullopt);
    hear(*ad, rig.heard);
    ad->loadAd(AdRequest::Builder().addKeyword("puzzle").build());
    // The invalid id is answered without the 200 ms latency: no time has to pass for the failure
    // to arrive.
    rig.advance(0);
    EXPECT_THAT(rig.heard.events(), ElementsAre("rv failed to load 1 Invalid ad unit id"));
    // The call is logged even though it fails, and a request that is not the default one is
    // written out with its keywords and extras.
    EXPECT_THAT(rig.sdk.callTexts(), Contains("rewarded#1.loadAd(request(keywords=[\"puzzle\"], extras={}))"));
}

}  // namespace
