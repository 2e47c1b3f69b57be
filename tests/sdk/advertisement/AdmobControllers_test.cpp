// The AdMob controllers over the AdMob sandbox: every event an ad object raises
// on AdMob's worker thread reaches its handler on the main thread and leads to
// the handler's line, base operation and event; debug mode loads the test units.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "advertisement/AdvertManager.h"
#include "advertisement/admob/AdvertAdmobBannerController.h"
#include "advertisement/admob/AdvertAdmobInterstitialController.h"
#include "advertisement/admob/AdvertAdmobRewardedVideoController.h"
#include "tests/sdk/advertisement/ControllerRig.h"

namespace {

using namespace controllertest;
using Mivo::advertisement::AdvertAdmobBannerController;
using Mivo::advertisement::AdvertAdmobInterstitialController;
using Mivo::advertisement::AdvertAdmobRewardedVideoController;
using Mivo::advertisement::AdvertManager;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Adds to the shared rig two helpers that more than one test here needs: a unit behaviour that
// refuses to fill, and a search for one text among recorded calls or events.
class AdmobControllersTest : public ControllerRig {
protected:
    // Passed by name as the setup step of the failed-to-load rows. With fill at 0 the request is
    // answered by onAdFailedToLoad(3, "No fill"), so a change to the code or the text here must be
    // repeated in the expected strings of those rows.
    static void noFill(UnitBehaviour& b) {
        b.fill = 0;
        b.errorCode = 3;
        b.error = "No fill";
    }
    // Compares whole texts, so a text that differs in one argument does not match, and an empty
    // list gives false. Order and repeats are not looked at; tests that care about them compare
    // the full list instead.
    bool has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// A row reads in order: title, unit behaviour, steps that bring the controller to the starting
// point, the step under test, then the expected network events, log lines, reports and listener
// calls. The network calls and an extra check may follow; rows that leave them out end at the
// listener calls.
TEST_F(AdmobControllersTest, BannerEvents) {
    // The controller name, unit id and source that the expected log lines are built from. The id
    // has to agree with the one given to runTable and unitEntry below.
    const Voice v{"AdmobBannerController", "a-b", "Admob"};
    const std::string tag = "Admob-Banner";
    // The lambdas capture by reference, v, tag and the fixture among them, so the rows may be used
    // only while this test body is running.
    const std::vector<CallbackCase> rows = {
        {"loaded: the view puts itself up at the bottom",
         {},
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {"banner#1.onAdLoaded()"},
         {v.base(" baseOnLoaded ")},
         {event(tag, "a-b", "onAdReady")},
         {"loaded"},
         {},
         [&](auto&) {
             // A banner needs no show call: the load alone puts it on screen. The size is an
             // ASSERT because the checks below index element 0, which must not happen on an empty
             // list.
             ASSERT_EQ(m_screen->onScreen().size(), 1u);
             EXPECT_EQ(m_screen->onScreen()[0].edge, Mivo::sandbox::adnetworks::ScreenEdge::Bottom);
             EXPECT_EQ(m_screen->onScreen()[0].width, 320);
             EXPECT_EQ(m_screen->onScreen()[0].height, 50);
         }},
        {"failed to load: the error text carries errcode",
         noFill,
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(banner#1.onAdFailedToLoad(3, "No fill"))"},
         {v.own("Banner onAdFailed message errcode No fill", true), v.base(" baseOnError errcode No fill", true)},
         {event(tag, "a-b", "onAdFailed", "errcode No fill")},
         {"error errcode No fill"}},
        {"a tap: opening, leaving the application, closed",
         [](auto& b) {
             // A click value of 1 makes the tap happen. With both displayMs values at 1000, the
             // run(1000) of this row is long enough to take in the close as well, so one row sees
             // opening, click and close in that order.
             b.click = 1;
             b.displayMs = {1000, 1000};
         },
         [&](auto& c) { loaded(c); },
         [&](auto&) { run(1000); },
         {"banner#1.onAdOpening()", "banner#1.onAdLeavingApplication()", "banner#1.onAdClosed()"},
         {v.base(" baseOnShowed "), v.own("Banner HandleOnAdLeavingApplication message"), v.base(" baseOnClicked "),
          v.base(" baseOnFinish EventArgs")},
         {event(tag, "a-b", "onAdShow"), event(tag, "a-b", "onAdClick"), event(tag, "a-b", "onAdClosed", "EventArgs")},
         {"showed", "clicked", "finish"}},
    };
    runTable("Admob", AdvertManager::ADTYPE_BANNER, "a-b", unitEntry("Admob", "a-b"), rows);
}

// Unlike the banner, a loaded interstitial waits for show, so the later rows start from loaded or
// shown. The error text also differs: it is passed on as "No fill", without the errcode word that
// the banner puts before it.
TEST_F(AdmobControllersTest, InterstitialEvents) {
    const Voice v{"AdmobIntersController", "a-i", "Admob"};
    const std::string tag = "Admob-Interstitial";
    const std::vector<CallbackCase> rows = {
        {"loaded",
         {},
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {"interstitial#1.onAdLoaded()"},
         {v.own("Interstitial onInteractionAdLoad"), v.base(" baseOnLoaded ")},
         {event(tag, "a-i", "onAdReady")},
         {"loaded"}},
        {"failed to load",
         noFill,
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(interstitial#1.onAdFailedToLoad(3, "No fill"))"},
         {v.own("Interstitial onError message No fill", true), v.base(" baseOnError No fill", true)},
         {event(tag, "a-i", "onAdFailed", "No fill")},
         {"error No fill"}},
        {"opening",
         {},
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             // The opening event reaches its handler in the frame that follows, not inside show.
             // The base operation asks whether the ad is loaded before showing, which is why the
             // isload line comes after the show line and isLoaded() precedes show() in the
             // expected calls.
             EXPECT_TRUE(c.show(nullptr, placement()));
             frame();
         },
         {"interstitial#1.onAdOpening()"},
         {v.base(" show called"), v.base(" isload called"), v.own("Interstitial onAdShow"), v.base(" baseOnShowed ")},
         {event(tag, "a-i", "onAdShow")},
         {"showed"},
         std::vector<std::string>{"interstitial#1.isLoaded()", "interstitial#1.show()"}},
        {"leaving the application",
         [](auto& b) { b.click = 1; },
         [&](auto& c) { shown(c); },
         [&](auto&) { run(1500); },
         {"interstitial#1.onAdLeavingApplication()"},
         {v.own("Interstitial onAdLeftApplication"), v.base(" baseOnClicked ")},
         {event(tag, "a-i", "onAdClick")},
         {"clicked"}},
        {"closed",
         {},
         [&](auto& c) { shown(c); },
         [&](auto&) { run(3000); },
         {"interstitial#1.onAdClosed()"},
         {v.own("Interstitial onAdClosed"), v.base(" baseOnFinish AdClosed")},
         {event(tag, "a-i", "onAdClosed", "AdClosed")},
         {"finish"}},
    };
    runTable("Admob", AdvertManager::ADTYPE_INTERSTITIAL, "a-i", unitEntry("Admob", "a-i"), rows);
}

TEST_F(AdmobControllersTest, RewardedVideoEvents) {
    // The names and log texts are compared as the controller writes them, including both
    // RewardVideo in the load events and Rewardvideo in the show events. Making the spelling
    // uniform in the controller would fail these rows.
    const Voice v{"AdmobRewaredController", "a-r", "Admob"};
    const std::string tag = "Admob-RewardVideo";
    // The reward comes before the close, and its text goes to the listener whole, as "rewarded
    // Reward(type=coins, amount=1)", while the onAdRewarded report carries no value. The close is
    // reported the same way with or without a reward.
    const std::vector<CallbackCase> rows = {
        {"loaded",
         {},
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {"rewarded#1.onAdLoaded()"},
         {v.own("RewardVideo onInteractionAdLoad"), v.base(" baseOnLoaded ")},
         {event(tag, "a-r", "onAdReady")},
         {"loaded"}},
        {"failed to load",
         noFill,
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(rewarded#1.onAdFailedToLoad(3, "No fill"))"},
         {v.own("RewardVideo onError message No fill", true), v.base(" baseOnError No fill", true)},
         {event(tag, "a-r", "onAdFailed", "No fill")},
         {"error No fill"}},
        {"opening",
         {},
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             EXPECT_TRUE(c.show(nullptr, placement()));
             frame();
         },
         {"rewarded#1.onAdOpening()"},
         {v.base(" show called"), v.base(" isload called"), v.own("Rewardvideo onAdShow"), v.base(" baseOnShowed ")},
         {event(tag, "a-r", "onAdShow")},
         {"showed"}},
        {"failed to show",
         [](auto& b) { b.outcome = {0, 0, 1}; },
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             // The outcome {0, 0, 1} makes the show fail, as {0, 1, 0} in the last row makes it
             // end early. The failure is told by an event in the next frame and takes the same
             // baseOnError path as a failed load, so the listener hears an error and no "showed".
             c.show(nullptr, placement());
             frame();
         },
         {R"(rewarded#1.onAdFailedToShow(1, "Ad failed to show"))"},
         {v.base(" show called"), v.base(" isload called"),
          v.own("Rewardvideo onErrorShow message Ad failed to show", true),
          v.base(" baseOnError Ad failed to show", true)},
         {event(tag, "a-r", "onAdFailed", "Ad failed to show")},
         {"error Ad failed to show"}},
        {"watched to the end: the reward, then closed",
         {},
         [&](auto& c) { shown(c); },
         [&](auto&) { run(3000); },
         {"rewarded#1.onUserEarnedReward(Reward(type=coins, amount=1))", "rewarded#1.onAdClosed()"},
         {v.own("Rewardvideo onAdReward"), v.base(" baseOnRewarded "), v.own("Rewardvideo onAdClosed"),
          v.base(" baseOnFinish AdClosed")},
         {event(tag, "a-r", "onAdRewarded"), event(tag, "a-r", "onAdClosed", "AdClosed")},
         {"rewarded Reward(type=coins, amount=1)", "finish"}},
        {"closed early: no reward",
         [](auto& b) { b.outcome = {0, 1, 0}; },
         [&](auto& c) { shown(c); },
         [&](auto&) { run(3000); },
         {"rewarded#1.onAdClosed()"},
         {v.own("Rewardvideo onAdClosed"), v.base(" baseOnFinish AdClosed")},
         {event(tag, "a-r", "onAdClosed", "AdClosed")},
         {"finish"}},
    };
    runTable("Admob", AdvertManager::ADTYPE_REWARDVIDEO, "a-r", unitEntry("Admob", "a-r"), rows);
}

// Which unit each kind asks for in debug mode is in AdvertControllerFactory_test's table.
TEST_F(AdmobControllersTest, TwoUnitsOnTheSameTestUnitAreStillTwoUnits) {
    // The last argument turns debug mode on, so a and b both load the same test unit. Equals must
    // still tell them apart by configured id: unit-a against unit-b is false, while unit-a in
    // debug mode against unit-a outside it is true.
    auto a = make("Admob", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Admob", "unit-a"), true);
    auto b = make("Admob", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Admob", "unit-b"), true);
    auto a2 = make("Admob", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Admob", "unit-a"), false);
    auto rewarded = make("Admob", AdvertManager::ADTYPE_REWARDVIDEO, unitEntry("Admob", "unit-a"), true);
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_TRUE(a->Equals(a2.get()));
    EXPECT_FALSE(a->Equals(rewarded.get()));  // same test id, other ad type
}

// Banners have no expiry in the base class, so even one that never loaded passes the loaded check.
// loadAndShow therefore goes on to show and not to load, which gives the isload line twice and no
// load line. With no view made, the network gets no call.
TEST_F(AdmobControllersTest, LoadAndShowOnABannerThatNeverLoadedPutsNothingUp) {
    auto c = make("Admob", AdvertManager::ADTYPE_BANNER, unitEntry("Admob", "a-b"));
    // Drops what creating the controller recorded, so the exact comparisons below see just the
    // effects of loadAndShow.
    clearRecords();
    EXPECT_TRUE(c->loadAndShow(nullptr, placement()));
    run(1000);
    const Voice v{"AdmobBannerController", "a-b", "Admob"};
    EXPECT_EQ(lines(), (std::vector<std::string>{v.base(" loadandshow called"), v.base(" isload called"),
                                                 v.base(" show called"), v.base(" isload called")}));
    EXPECT_THAT(networks().admob().callTexts(), IsEmpty());
    EXPECT_THAT(m_screen->onScreen(), IsEmpty());
}

// The second load comes while the first is still waiting for its answer. It returns true like the
// first but must not create another object, as that would also send a second request and a second
// "loaded" to the listener.
TEST_F(AdmobControllersTest, TwoLoadsBeforeTheAnswerMakeOneObjectAndOneRequest) {
    auto c = make("Admob", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Admob", "a-i"));
    EXPECT_TRUE(c->load(nullptr, placement()));
    EXPECT_TRUE(c->load(nullptr, placement()));
    run(500);
    // The whole list is compared, so an extra create or loadAd call fails the test.
    EXPECT_EQ(networks().admob().callTexts(),
              (std::vector<std::string>{R"(createInterstitialAd("a-i", -> interstitial#1))",
                                        "interstitial#1.loadAd(default request)"}));
    EXPECT_EQ(m_placement->heard, std::vector<std::string>{"loaded"});
}

// The show-count reload replaces the interstitial of the very show on screen. That
// object is retired, not destroyed at once: what its show still sends (the click,
// the close) reaches the controller, and it is destroyed once it has closed. The new
// object loads beside it.
TEST_F(AdmobControllersTest, TheShowCountReloadStillHearsTheShowOnScreenToItsClose) {
    UnitBehaviour b;
    b.click = 1;
    b.displayMs = {0, 0};  // opening, the click and the close all come at once
    networks().admob().setUnit("a-i", b);
    // The final 1 is the show limit: the first show already reaches it and sets off the reload.
    auto c = make("Admob", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Admob", "a-i", 0, 1));
    loaded(*c);
    clearRecords();
    EXPECT_TRUE(c->show(nullptr, placement()));
    frame();

    EXPECT_EQ(networks().admob().eventTexts(true),
              (std::vector<std::string>{"interstitial#1.onAdOpening()", "interstitial#1.onAdLeavingApplication()",
                                        "interstitial#1.onAdClosed()"}));
    const Voice v{"AdmobIntersController", "a-i", "Admob"};
    // The order shows where the reload sits: it runs inside the handling of the opening event,
    // after baseOnShowed. By the time the click and the close are handled, the new object has been
    // requested, yet both still come from interstitial#1.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           v.base(" show called"), v.base(" isload called"), v.own("Interstitial onAdShow"),
                           v.base(" baseOnShowed "), v.base(" showDate touch, reload"), v.base(" load called"),
                           v.own("MIVOAdAdmobInterstitialController load with a-i"), v.base(" baseOnRequest"),
                           v.own("Interstitial onAdLeftApplication"), v.base(" baseOnClicked "),
                           v.own("Interstitial onAdClosed"), v.base(" baseOnFinish AdClosed")}));
    EXPECT_EQ(m_placement->heard, (std::vector<std::string>{"showed", "clicked", "finish"}));
    const auto calls = networks().admob().callTexts();
    EXPECT_TRUE(has(calls, R"(createInterstitialAd("a-i", -> interstitial#2))"));
    EXPECT_TRUE(has(calls, "interstitial#1.destroy()")) << "destroyed once its show closed";

    // The new object's answer needs time to pass, so "loaded" comes last here, after the old show
    // has finished. The next test has the opposite order.
    run(500);
    EXPECT_EQ(m_placement->heard, (std::vector<std::string>{"showed", "clicked", "finish", "loaded"}));
    EXPECT_TRUE(c->Loaded());
}

// Here the old ad stays on screen past the answer to the new request. The controller then holds a
// loaded ad while a close from the earlier object is still to come.
TEST_F(AdmobControllersTest, TheRetiredInterstitialsCloseArrivesAfterTheNewLoad) {
    auto c = make("Admob", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Admob", "a-i", 0, 1));
    shown(*c);  // opening, then the reload retires #1 while its ad stays on screen
    clearRecords();
    run(3000);
    // An event sent for an object that was already destroyed is recorded as dropped. Its absence
    // shows that interstitial#1 was still alive when its close was raised, and the check after
    // next shows that it was destroyed in the end.
    EXPECT_FALSE(has(networks().admob().eventTexts(false), "interstitial#1.onAdClosed() dropped: destroyed"));
    EXPECT_EQ(m_placement->heard, (std::vector<std::string>{"loaded", "finish"}));  // #2 loads; #1 closes
    EXPECT_TRUE(has(networks().admob().callTexts(), "interstitial#1.destroy()"));
    EXPECT_TRUE(c->Loaded()) << "the close of the old show leaves the new ad loaded";
}

TEST_F(AdmobControllersTest, AReplacedRewardedObjectStillDeliversItsLateEvents) {
    auto c = make("Admob", AdvertManager::ADTYPE_REWARDVIDEO, unitEntry("Admob", "a-r", 0, 1));
    shown(*c);  // opening, then the show-count reload makes rewarded#2 without destroying #1
    // Checked before time moves on: the second object exists while the first is still showing, and
    // the first has not been destroyed. Destroying it at this point would lose the reward the user
    // is about to earn.
    EXPECT_FALSE(has(networks().admob().callTexts(), "rewarded#1.destroy()"));
    EXPECT_TRUE(has(networks().admob().callTexts(), R"(createRewardedAd("a-r", -> rewarded#2))"));
    run(3000);
    // The records were not cleared, so the list starts with the first load. The second "loaded"
    // belongs to rewarded#2; the reward and the finish after it come from rewarded#1.
    EXPECT_EQ(m_placement->heard,
              (std::vector<std::string>{"loaded", "showed", "loaded", "rewarded Reward(type=coins, amount=1)", "finish"}));
}

TEST_F(AdmobControllersTest, ClosingABannerDestroysItsViewAndDropsWhatItHadSent) {
    auto none = make("Admob", AdvertManager::ADTYPE_BANNER, unitEntry("Admob", "a-b"));
    clearRecords();
    // Closing without a view still returns true and logs, but there is nothing to destroy and so
    // no network call.
    EXPECT_TRUE(none->close());
    EXPECT_EQ(lines(), std::vector<std::string>{"I MIVOMSG AdvertBaseController AdmobBannerController ID a-b source Admob close called"});
    EXPECT_THAT(networks().admob().callTexts(), IsEmpty());

    auto c = make("Admob", AdvertManager::ADTYPE_BANNER, unitEntry("Admob", "a-b"));
    load(*c);
    frame();
    // Does by hand what run would do, but stops before the main thread takes its turn. The answer
    // is thereby left waiting in the queue when close is called.
    m_sandboxClock->advance(500);
    networks().settle();
    // Without this check the test could pass for the wrong reason, with no event on its way at
    // all.
    ASSERT_EQ(services().mainQueue->pending(), 1u);  // loaded, on its way to the main thread
    clearRecords();
    EXPECT_TRUE(c->close());
    // The main thread now reaches the queued event. As the view is gone, the event must neither
    // reach the listener nor put anything on screen.
    frame();
    EXPECT_EQ(networks().admob().callTexts(), std::vector<std::string>{"banner#1.destroy()"});
    EXPECT_THAT(m_placement->heard, IsEmpty());
    EXPECT_THAT(m_screen->onScreen(), IsEmpty());
}

TEST_F(AdmobControllersTest, ABannerClosedWhileLoadingLoadsAgainLater) {
    auto c = make("Admob", AdvertManager::ADTYPE_BANNER, unitEntry("Admob", "a-b"));
    load(*c);
    c->close();  // the request goes with the view
    // If close left the loading state in place, the next load would count as a repeat of a pending
    // one and send no request.
    EXPECT_NE(c->state(), AdvertBaseController::STATE_LOADING);
    clearRecords();
    EXPECT_TRUE(c->load(nullptr, placement()));
    run(500);
    // The second load makes a new view, banner#2, and does not reuse the closed one. The single
    // "loaded" below also shows that the abandoned request is not heard.
    EXPECT_TRUE(has(networks().admob().callTexts(), "banner#2.loadAd(default request)"));
    EXPECT_EQ(m_placement->heard, std::vector<std::string>{"loaded"});
    EXPECT_EQ(m_screen->onScreen().size(), 1u);
}

}  // namespace
