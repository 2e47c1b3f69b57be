// The TopOn controllers over the TopOn sandbox: every callback the client raises
// on its worker thread reaches the controller on the main thread and leads to
// its line, base operation and event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "advertisement/AdvertManager.h"
#include "advertisement/topon/AdvertTopOnBannerController.h"
#include "advertisement/topon/AdvertTopOnInterstitialController.h"
#include "advertisement/topon/AdvertTopOnRewardedVideoController.h"
#include "tests/sdk/advertisement/ControllerRig.h"

namespace {

using namespace controllertest;
using Mivo::advertisement::AdvertManager;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class TopOnControllersTest : public ControllerRig {};

// A row reads by position: name, behaviour of the sandbox unit, preparation, action, then the
// expected client callbacks, log lines, analytics events and words heard by the placement, and
// optionally the client calls and a last check on the controller. Only what the action causes is
// expected: the "load failed" row prepares with load(c), yet does not list that load's own " load
// called" line.
TEST_F(TopOnControllersTest, BannerCallbacks) {
    // own() lines begin with the controller's tag, base() lines with the base class's name
    // followed by tag, unit and source. A second argument of true expects the line at error level,
    // "E" instead of "I"; later tests spell out one line of either kind in full.
    const Voice v{"TopOnBannerController adver", "b1", "TopOn"};
    const std::string tag = "TopOn-Banner";
    const std::vector<CallbackCase> rows = {
        {"loaded: the banner goes up at once, and makes its impression",
         {},
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(onBannerLoaded("b1"))", R"(onBannerImpression("b1"))"},
         {v.base(" baseOnLoaded "), v.base(" show called"), v.base(" isload called"),
          v.own("Developer callback onAdImpress :b1")},
         {event(tag, "b1", "onAdReady")},
         {"loaded"},
         std::vector<std::string>{R"(banner.showBannerAd("b1", bottom))"}},
        {"load failed",
         [](auto& b) {
             // A fill of 0 makes the load fail with this code and text. The code goes no further
             // than the client's callback: the log lines, the event and the placement carry only
             // "No fill".
             b.fill = 0;
             b.errorCode = 4001;
             b.error = "No fill";
         },
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(onBannerLoadFailed("b1", "4001", "No fill"))"},
         {v.own("Banner onAdFailed message No fill", true), v.base(" baseOnError No fill", true)},
         {event(tag, "b1", "onAdFailed", "No fill")},
         {"error No fill"},
         {},
         [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_ERROR); }},
        {"clicked",
         [](auto& b) {
             // The click has to fall inside the 1000 ms that the action runs, which is why the
             // display time is set along with it.
             b.click = 1;
             b.displayMs = {1000, 1000};
         },
         [&](auto& c) { loaded(c); },
         [&](auto&) { run(1000); },
         {R"(onBannerClicked("b1"))"},
         {v.own("Banner HandleOnAdLeavingApplication message"), v.base(" baseOnClicked ")},
         {event(tag, "b1", "onAdClick")},
         {"clicked"}},
        {"auto-refresh done",
         [](auto& b) { b.refreshMs = 2000; },
         [&](auto& c) { loaded(c); },
         [&](auto&) { run(2000); },
         {R"(onBannerAutoRefreshed("b1"))"},
         {v.own("Developer callback onAdAutoRefresh :b1")},
         {},
         {}},
        {"auto-refresh failed",
         [](auto& b) { b.refreshMs = 2000; },
         [&](auto& c) {
             // The unit is changed only after the first load has filled. With a fill of 0 from the
             // start there would be no banner on screen to refresh. The new behaviour replaces the
             // old one whole, so the 2000 ms refresh time is given again. The failed refresh ends
             // in one error line, without an event or a word to the placement.
             loaded(c);
             UnitBehaviour dry;
             dry.refreshMs = 2000;
             dry.fill = 0;
             dry.errorCode = 4002;
             dry.error = "Refresh empty";
             networks().topon().setUnit("b1", dry);
         },
         [&](auto&) { run(2000); },
         {R"(onBannerAutoRefreshFailed("b1", "4002", "Refresh empty"))"},
         {v.own("Developer callback onAdAutoRefreshFail : b1--code:4002--msg:Refresh empty", true)},
         {},
         {}},
        {"the player closes it: close button tapped, then closed",
         [](auto& b) {
             // This outcome lets the player close the banner, which the client reports as two
             // callbacks, the tap and the close. Both go through baseOnFinish, so the placement
             // hears "finish" twice and two onAdClosed events go out, told apart only by their
             // last value. The state stays loaded.
             b.outcome = {0, 1, 0};
             b.displayMs = {1000, 1000};
         },
         [&](auto& c) { loaded(c); },
         [&](auto&) { run(1000); },
         {R"(onBannerCloseButtonTapped("b1"))", R"(onBannerClosed("b1"))"},
         {v.base(" baseOnFinish onAdCloseButtonTapped"), v.base(" baseOnFinish onAdClose")},
         {event(tag, "b1", "onAdClosed", "onAdCloseButtonTapped"), event(tag, "b1", "onAdClosed", "onAdClose")},
         {"finish", "finish"},
         {},
         [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_LOADED); }},
    };
    // The unit id stands in the configuration entry, in the callbacks and in the expected lines
    // and events, so it has to be changed in all of them together.
    runTable("TopOn", AdvertManager::ADTYPE_BANNER, "b1", unitEntry("TopOn", "b1"), rows);
}

// Unlike the banner, a loaded interstitial waits for show(). Rows that start from loaded(c) test
// the show itself, and rows that start from shown(c) let time pass until the click, the end of the
// video or the close.
TEST_F(TopOnControllersTest, InterstitialCallbacks) {
    const Voice v{"TopOnIntersController adver", "i1", "TopOn"};
    const std::string tag = "TopOn-Interstitial";
    // Shared by the two rows in which a video plays normally. It adds a start and an end callback
    // around the usual ones; the controller writes a line for them but sends no event and tells
    // the placement nothing.
    const auto video = [](auto& b) { b.video = true; };
    const std::vector<CallbackCase> rows = {
        {"loaded",
         {},
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(onInterstitialLoaded("i1"))"},
         {v.own("Interstitial onInteractionAdLoad i1"), v.base(" baseOnLoaded ")},
         {event(tag, "i1", "onAdReady")},
         {"loaded"}},
        {"load failed",
         [](auto& b) {
             b.fill = 0;
             b.errorCode = 4001;
             b.error = "No fill";
         },
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(onInterstitialLoadFailed("i1", "4001", "No fill"))"},
         {v.own("Interstitial onError message No fill", true), v.base(" baseOnError No fill", true)},
         {event(tag, "i1", "onAdFailed", "No fill")},
         {"error No fill"}},
        {"shown",
         {},
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             // show() only hands the request to the client. The shown callback comes back through
             // the main-thread queue, so without frame() the row would see no callback, no event
             // and no "showed".
             EXPECT_TRUE(c.show(nullptr, placement()));
             frame();
         },
         {R"(onInterstitialShown("i1"))"},
         {v.base(" show called"), v.base(" isload called"), v.own("Interstitial onAdShow i1"),
          v.base(" baseOnShowed ")},
         {event(tag, "i1", "onAdShow")},
         {"showed"},
         std::vector<std::string>{R"(interstitial.showInterstitialAd("i1"))"}},
        {"clicked",
         [](auto& b) { b.click = 1; },
         [&](auto& c) { shown(c); },
         [&](auto&) { run(1500); },
         {R"(onInterstitialClicked("i1"))"},
         {v.own("Interstitial onAdLeftApplication i1"), v.base(" baseOnClicked ")},
         {event(tag, "i1", "onAdClick")},
         {"clicked"}},
        {"closed",
         {},
         [&](auto& c) { shown(c); },
         [&](auto&) { run(3000); },
         {R"(onInterstitialClosed("i1"))"},
         {v.own("Interstitial onAdClosed i1"), v.base(" baseOnFinish AdClosed")},
         {event(tag, "i1", "onAdClosed", "AdClosed")},
         {"finish"},
         {},
         [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_LOADED); }},
        {"failed to show: only a line",
         [](auto& b) { b.outcome = {0, 0, 1}; },
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             // The refusal arrives as a callback after show(), not as its result. It leaves one
             // error line, no event and nothing for the placement, and the controller still counts
             // as loaded.
             c.show(nullptr, placement());
             frame();
         },
         {R"(onInterstitialFailedToShow("i1"))"},
         {v.base(" show called"), v.base(" isload called"),
          v.own("Developer callback onInterstitialAdFailedToShow :i1", true)},
         {},
         {},
         {},
         [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_LOADED); }},
        {"video started",
         video,
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             c.show(nullptr, placement());
             frame();
         },
         {R"(onInterstitialShown("i1"))", R"(onInterstitialVideoStarted("i1"))"},
         {v.base(" show called"), v.base(" isload called"), v.own("Interstitial onAdShow i1"),
          v.base(" baseOnShowed "), v.own("Developer callback onInterstitialAdStartPlayingVideo :i1")},
         {event(tag, "i1", "onAdShow")},
         {"showed"}},
        {"video ended, then closed",
         video,
         [&](auto& c) { shown(c); },
         [&](auto&) { run(3000); },
         {R"(onInterstitialVideoEnded("i1"))", R"(onInterstitialClosed("i1"))"},
         {v.own("Developer callback onInterstitialAdEndPlayingVideo :i1"), v.own("Interstitial onAdClosed i1"),
          v.base(" baseOnFinish AdClosed")},
         {event(tag, "i1", "onAdClosed", "AdClosed")},
         {"finish"}},
        {"video failed to play: only a line",
         [](auto& b) {
             // With a video the same failing outcome is reported by another callback,
             // onInterstitialVideoFailed, which carries a code and a text; the plain
             // failed-to-show callback has the unit id alone. Both numbers below turn up in the
             // expected line as "code:7" and "msg:Video broke".
             b.video = true;
             b.outcome = {0, 0, 1};
             b.showErrorCode = 7;
             b.showError = "Video broke";
         },
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             c.show(nullptr, placement());
             frame();
         },
         {R"(onInterstitialVideoFailed("i1", "7", "Video broke"))"},
         {v.base(" show called"), v.base(" isload called"),
          v.own("Developer callback onInterstitialAdFailedToPlayVideo :i1--code:7--msg:Video broke", true)},
         {},
         {},
         {},
         [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_LOADED); }},
    };
    runTable("TopOn", AdvertManager::ADTYPE_INTERSTITIAL, "i1", unitEntry("TopOn", "i1"), rows);
}

// The last argument of the closed callback tells whether the video was watched to its end: true
// after the play-ended and reward callbacks, false after an early close. The controller's finish
// line and event are the same in both cases, so a placement can tell them apart only by having
// heard "rewarded" before "finish".
TEST_F(TopOnControllersTest, RewardedVideoCallbacks) {
    // Expected texts are compared as literal strings, so the uneven spellings here ("Rewared",
    // "RewardVideo", "Rewardvideo") have to match what the controller writes, letter for letter.
    const Voice v{"TopOnRewaredController adver", "r1", "TopOn"};
    const std::string tag = "TopOn-RewardVideo";
    // show() first asks whether an ad is loaded, and the rewarded controller logs this line of its
    // own before the base class logs " isload called". The 2 is the state number of a loaded
    // controller; after a failed load the same line ends in -1.
    const std::string loadedState = "MIVOTopOnRewardVideoController ID r1 isLoaded called state 2";
    const std::vector<CallbackCase> rows = {
        {"loaded",
         {},
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(onRewardedVideoLoaded("r1"))"},
         {v.own("RewardVideo onInteractionAdLoad r1"), v.base(" baseOnLoaded ")},
         {event(tag, "r1", "onAdReady")},
         {"loaded"}},
        {"load failed",
         [](auto& b) {
             b.fill = 0;
             b.errorCode = 4001;
             b.error = "No fill";
         },
         [&](auto& c) { load(c); },
         [&](auto&) { run(500); },
         {R"(onRewardedVideoLoadFailed("r1", "4001", "No fill"))"},
         {v.own("RewardVideo onError message No fill", true), v.base(" baseOnError No fill", true)},
         {event(tag, "r1", "onAdFailed", "No fill")},
         {"error No fill"}},
        {"play started",
         {},
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             c.show(nullptr, placement());
             frame();
         },
         {R"(onRewardedVideoPlayStarted("r1"))"},
         {v.base(" show called"), v.own(loadedState), v.base(" isload called"), v.own("Rewardvideo onAdShow r1"),
          v.base(" baseOnShowed ")},
         {event(tag, "r1", "onAdShow")},
         {"showed"},
         std::vector<std::string>{R"(rewardedVideo.showVideoAd("r1"))"}},
        {"clicked",
         [](auto& b) { b.click = 1; },
         [&](auto& c) { shown(c); },
         [&](auto&) { run(1500); },
         {R"(onRewardedVideoClicked("r1"))"},
         {v.own("Rewardvideo onAdClicked r1"), v.base(" baseOnClicked ")},
         {event(tag, "r1", "onAdClick")},
         {"clicked"}},
        {"watched to the end: play ended, reward, closed",
         {},
         [&](auto& c) { shown(c); },
         [&](auto&) { run(3000); },
         {R"(onRewardedVideoPlayEnded("r1"))", R"(onRewardedVideoReward("r1"))",
          R"(onRewardedVideoClosed("r1", true))"},
         {v.own("Developer onRewardedVideoAdPlayEnd------ r1"), v.own("Rewardvideo onAdReward r1"),
          v.base(" baseOnRewarded "), v.own("Rewardvideo onAdClosed r1"),
          v.base(" baseOnFinish onRewardedVideoAdPlayClosed")},
         {event(tag, "r1", "onAdRewarded"), event(tag, "r1", "onAdClosed", "onRewardedVideoAdPlayClosed")},
         {"rewarded onReward", "finish"}},
        {"closed early: no reward",
         [](auto& b) { b.outcome = {0, 1, 0}; },
         [&](auto& c) { shown(c); },
         [&](auto&) { run(3000); },
         {R"(onRewardedVideoClosed("r1", false))"},
         {v.own("Rewardvideo onAdClosed r1"), v.base(" baseOnFinish onRewardedVideoAdPlayClosed")},
         {event(tag, "r1", "onAdClosed", "onRewardedVideoAdPlayClosed")},
         {"finish"}},
        {"play failed",
         [](auto& b) {
             // A failed play is treated more strictly here than for an interstitial: it goes
             // through baseOnError, so an onAdFailed event is sent, the placement hears the error
             // and the controller ends in the error state instead of staying loaded.
             b.outcome = {0, 0, 1};
             b.showErrorCode = 7;
             b.showError = "Video broke";
         },
         [&](auto& c) { loaded(c); },
         [&](auto& c) {
             c.show(nullptr, placement());
             frame();
         },
         {R"(onRewardedVideoPlayFailed("r1", "7", "Video broke"))"},
         {v.base(" show called"), v.own(loadedState), v.base(" isload called"),
          v.own("Rewardvideo onErrorShow message Video broke", true), v.base(" baseOnError Video broke", true)},
         {event(tag, "r1", "onAdFailed", "Video broke")},
         {"error Video broke"},
         {},
         [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_ERROR); }},
    };
    runTable("TopOn", AdvertManager::ADTYPE_REWARDVIDEO, "r1", unitEntry("TopOn", "r1"), rows);
}

// Stands in for a placement that keeps several units: what it heard, from which unit.
class UnitsHeard final : public AdvertControllerListener {
public:
    void onAdLoaded(AdvertBaseController* c) override { add(c, "loaded"); }
    void onAdShowed(AdvertBaseController* c) override { add(c, "showed"); }
    void onAdClicked(AdvertBaseController* c) override { add(c, "clicked"); }
    // The reward text, like the error text below, is left out on purpose of the record: these
    // tests compare which unit spoke and in what order.
    void onAdRewarded(AdvertBaseController* c, const std::optional<std::string>&) override { add(c, "rewarded"); }
    void onAdError(AdvertBaseController* c, const std::optional<std::string>&) override { add(c, "error"); }
    void onAdFinish(AdvertBaseController* c) override { add(c, "finish"); }
    std::vector<std::string> heard;

private:
    // The entry is the unit id, a space and the word, for example "u1 loaded". A controller
    // without a unit id would give " loaded", which matches no unit in the comparisons below.
    void add(AdvertBaseController* c, const std::string& what) { heard.push_back(c->unitId().value_or("") + " " + what); }
};

// TopOn keeps one listener per ad kind; every callback still reaches the
// controllers of the unit it carries and no other, with the units in one
// placement or in two, and whichever controller was made last.
TEST_F(TopOnControllersTest, EachUnitsCallbacksReachOnlyItsOwnController) {
    struct Kind {
        int type;
        bool showsItself;  // a loaded banner goes up at once
        std::vector<std::string> cycle;  // what a unit's placement hears from load to close
    };
    // The banner's cycle has no "showed", because its show ends in an impression line and not in
    // baseOnShowed, and it has two "finish" entries, one for the tap on the close button and one
    // for the close.
    const Kind kinds[] = {
        {AdvertManager::ADTYPE_BANNER, true, {"loaded", "finish", "finish"}},
        {AdvertManager::ADTYPE_INTERSTITIAL, false, {"loaded", "showed", "finish"}},
        {AdvertManager::ADTYPE_REWARDVIDEO, false, {"loaded", "showed", "rewarded", "finish"}},
    };
    for (const auto& kind : kinds) {
        // With one placement both controllers report to the same object and only the unit prefix
        // separates them; with two, a callback sent to the wrong controller would land in the
        // wrong record.
        for (const bool onePlacement : {true, false}) {
            SCOPED_TRACE(AdvertManager::getAdTtypeString(kind.type) + (onePlacement ? ", one placement" : ", two placements"));
            // This comes before setUnit, since the behaviours must be set on the networks that
            // this combination uses. Calls and banners of the previous round are gone as well.
            freshNetworks();
            UnitBehaviour b;
            if (kind.showsItself) {
                b.outcome = {0, 1, 0};  // the player closes the banner
                b.displayMs = {1000, 1000};
            }
            networks().topon().setUnit("u1", b);
            b.latencyMs = {700, 700};  // the second unit answers later than the first
            networks().topon().setUnit("u2", b);
            auto first = std::make_shared<UnitsHeard>();
            auto second = onePlacement ? first : std::make_shared<UnitsHeard>();
            auto c1 = make("TopOn", kind.type, unitEntry("TopOn", "u1"));
            // Made after c1 and of the same kind. If the client's one listener served only the
            // newest controller, the answers for u1 would be lost or end up here.
            auto c2 = make("TopOn", kind.type, unitEntry("TopOn", "u2"));
            c1->load(nullptr, first);
            c2->load(nullptr, second);
            // Long enough for both answers: u2 takes 700 ms, and a unit with the default latency
            // has answered within the 500 ms that other tests wait.
            run(700);
            EXPECT_EQ(c1->state(), AdvertBaseController::STATE_LOADED);
            EXPECT_EQ(c2->state(), AdvertBaseController::STATE_LOADED);
            if (!kind.showsItself) {
                // Only the first is shown: the second hears nothing of it.
                EXPECT_TRUE(c1->show(nullptr, first));
                // Lets the first ad run to its close, which takes up to 3000 ms in the tables
                // above, before the second one is shown, so the two are not on screen together.
                run(3500);
                EXPECT_TRUE(c2->show(nullptr, second));
            }
            // Covers the second ad's close. For banners, which skipped the block above, this is
            // the only wait, and their 1000 ms display time ends well within it.
            run(3500);

            // Puts the unit in front of the words, so that "u1" with {"loaded", "showed"} becomes
            // {"u1 loaded", "u1 showed"}, the form UnitsHeard records.
            const auto of = [](const std::string& unit, const std::vector<std::string>& cycle) {
                std::vector<std::string> out;
                for (const auto& what : cycle) out.push_back(unit + " " + what);
                return out;
            };
            // Keeps one unit's entries in their order. In a shared placement the two units are
            // interleaved, and their relative order is not what is tested. The space after the
            // unit makes the prefix exact: "u1 " would not match an entry of "u10".
            const auto only = [](const std::vector<std::string>& heard, const std::string& unit) {
                std::vector<std::string> out;
                for (const auto& h : heard)
                    if (h.rfind(unit + " ", 0) == 0) out.push_back(h);
                return out;
            };
            EXPECT_EQ(only(first->heard, "u1"), of("u1", kind.cycle));
            EXPECT_EQ(only(second->heard, "u2"), of("u2", kind.cycle));
            // With a single placement, first and second are the same object and rightly hold both
            // units, so this check makes sense only for two.
            if (!onePlacement) {
                EXPECT_THAT(only(first->heard, "u2"), IsEmpty());
                EXPECT_THAT(only(second->heard, "u1"), IsEmpty());
            }
            // A callback that found no controller would not show up in the records above if
            // another one had filled its place, but it would leave this line.
            EXPECT_THAT(lines(), Not(Contains(::testing::HasSubstr("no controller serves"))));
        }
    }
}

// A controller that goes takes only itself off its unit: the others of its kind
// are still served, and a callback for a unit nobody serves any more is dropped
// with one line.
TEST_F(TopOnControllersTest, AControllerGoneLeavesTheOthersOfItsKindServed) {
    struct Kind {
        int type;
        std::string tag;
        std::string loadedCallback;
        // Loads straight through the network's client, past the controllers, so that an answer can
        // arrive for a unit that no controller serves.
        std::function<void(const std::string&)> loadThroughTheClient;
    };
    const Kind kinds[] = {
        {AdvertManager::ADTYPE_BANNER, "TopOnBannerController adver", "onBannerLoaded",
         [this](const std::string& id) { networks().topon().banner().loadBannerAd(id, {}); }},
        {AdvertManager::ADTYPE_INTERSTITIAL, "TopOnIntersController adver", "onInterstitialLoaded",
         [this](const std::string& id) { networks().topon().interstitial().loadInterstitialAd(id, {}); }},
        {AdvertManager::ADTYPE_REWARDVIDEO, "TopOnRewaredController adver", "onRewardedVideoLoaded",
         [this](const std::string& id) { networks().topon().rewardedVideo().loadVideoAd(id, {}); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(AdvertManager::getAdTtypeString(kind.type));
        freshNetworks();
        auto kept = std::make_shared<UnitsHeard>();
        auto goes = std::make_shared<UnitsHeard>();
        auto c1 = make("TopOn", kind.type, unitEntry("TopOn", "u1"));
        auto c2 = make("TopOn", kind.type, unitEntry("TopOn", "u2"));
        auto c3 = make("TopOn", kind.type, unitEntry("TopOn", "u3"));
        c1->load(nullptr, kept);
        c2->load(nullptr, goes);
        c3->load(nullptr, kept);
        // The steps are taken one by one because run(500) would also deliver the answers. Here the
        // network's clock moves on and the worker finishes, but the callbacks are left waiting in
        // the main-thread queue.
        frame();
        m_sandboxClock->advance(500);
        networks().settle();
        // One entry for each of the three units. The rest of the round depends on it: with nothing
        // queued, the reset below would not test an answer that arrives too late.
        ASSERT_EQ(services().mainQueue->pending(), 3u) << "the three answers are on their way";
        clearRecords();
        // Being in the middle matters: taking u2 off must disturb neither the controller
        // registered before it nor the one after it. Its answer is already queued, so it has to be
        // dropped when the queue runs, not when it is posted.
        c2.reset();  // the one in the middle, its answer queued
        frame();
        EXPECT_EQ(kept->heard, (std::vector<std::string>{"u1 loaded", "u3 loaded"}));
        EXPECT_THAT(goes->heard, IsEmpty());
        // The base class's lines name their unit as " ID u2 source", so such a line would mean
        // that the destroyed controller had still handled its answer.
        for (const auto& line : lines()) EXPECT_THAT(line, Not(::testing::HasSubstr(" ID u2 "))) << "gone, it is quiet";

        clearRecords();
        // clearRecords() empties the rig's own records, not the UnitsHeard objects made in this
        // test.
        kept->heard.clear();
        kind.loadThroughTheClient("u2");
        run(500);
        // The whole log is compared, so the dropped callback leaves exactly one line, at
        // information level, and no controller adds anything to it.
        EXPECT_EQ(lines(), std::vector<std::string>{"I MIVOMSG " + kind.tag + " " + kind.loadedCallback +
                                                    " for unit u2 that no controller serves, dropped"});
        EXPECT_THAT(kept->heard, IsEmpty());

        // A new controller of the unit is served again.
        auto again = make("TopOn", kind.type, unitEntry("TopOn", "u2"));
        again->load(nullptr, goes);
        run(500);
        // The record was still empty when the old controller went, so this single entry can only
        // come from the new one.
        EXPECT_EQ(goes->heard, std::vector<std::string>{"u2 loaded"});
    }
}

TEST_F(TopOnControllersTest, ABannerIsShownOnceLoadedAndTwiceAfterLoadAndShow) {
    auto preloaded = make("TopOn", AdvertManager::ADTYPE_BANNER, unitEntry("TopOn", "b1"));
    preloaded->load(nullptr, placement());
    run(500);
    ASSERT_EQ(m_screen->onScreen().size(), 1u);  // a plain load puts it up as well
    EXPECT_EQ(m_screen->onScreen()[0].edge, Mivo::sandbox::adnetworks::ScreenEdge::Bottom);

    // Clears the screen too; otherwise the banner put up by the first half would be counted at the
    // end.
    freshNetworks();
    auto c = make("TopOn", AdvertManager::ADTYPE_BANNER, unitEntry("TopOn", "b1"));
    clearRecords();
    // Nothing is loaded yet, so this starts a load and keeps the show pending. When the load
    // succeeds, the pending show runs first and then the banner's loaded callback shows it once
    // more.
    EXPECT_TRUE(c->loadAndShow(nullptr, placement()));
    run(500);
    const Voice v{"TopOnBannerController adver", "b1", "TopOn"};
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           v.base(" loadandshow called"), v.base(" isload called"), v.base(" load called"),
                           v.own("MIVOTopOnBannerController load with b1"), v.base(" baseOnRequest"),
                           v.base(" baseOnLoaded "), v.base(" show called"), v.base(" isload called"),  // the pending show
                           v.base(" show called"), v.base(" isload called"),  // and the loaded callback's own
                           v.own("Developer callback onAdImpress :b1")}));
    EXPECT_EQ(networks().topon().callTexts(),
              (std::vector<std::string>{R"(banner.loadBannerAd("b1", {"banner_ad_size": 540x100 px}))",
                                        R"(banner.showBannerAd("b1", bottom))", R"(banner.showBannerAd("b1", bottom))"}));
    // Two show requests for the same unit still leave one banner on the screen, and the lines
    // above hold a single impression.
    EXPECT_EQ(m_screen->onScreen().size(), 1u);
}

TEST_F(TopOnControllersTest, OnlyTopCenterPutsTheBannerAtTheTop) {
    // The match is exact and case-sensitive, and whatever is not "TopCenter" falls back to the
    // bottom. An empty value and a missing key are separate rows, since they reach the controller
    // differently.
    const std::vector<std::pair<std::optional<std::string>, std::string>> positions = {
        {"TopCenter", "top"}, {"BottomCenter", "bottom"}, {"topcenter", "bottom"}, {"TOPCENTER", "bottom"},
        {"Left", "bottom"},   {"", "bottom"},             {std::nullopt, "bottom"}};
    for (const auto& [position, edge] : positions) {
        SCOPED_TRACE(position.value_or("<no key>"));
        freshNetworks();
        Mivo::Json cfg = unitEntry("TopOn", "b1");
        if (position) cfg["bannerPosition"] = *position;
        auto c = make("TopOn", AdvertManager::ADTYPE_BANNER, cfg);
        c->load(nullptr, placement());
        run(500);
        EXPECT_THAT(networks().topon().callTexts(), Contains(R"(banner.showBannerAd("b1", )" + edge + ")"));
        ASSERT_EQ(m_screen->onScreen().size(), 1u);
        // The request's text alone would not prove where the banner went, so the edge is read from
        // the sandbox screen as well.
        EXPECT_EQ(m_screen->onScreen()[0].edge, edge == "top" ? Mivo::sandbox::adnetworks::ScreenEdge::Top
                                                               : Mivo::sandbox::adnetworks::ScreenEdge::Bottom);
    }
}

TEST_F(TopOnControllersTest, TheBannerExtrasCarryTheScreenWidthAtTheMomentOfTheLoad) {
    // Kept under its own type so that the screen size can be changed later in the test, while the
    // services hold the same object.
    auto app = std::make_shared<Mivo::platform::HeadlessAppControl>(1080, 1920);
    services().app = app;
    auto c = make("TopOn", AdvertManager::ADTYPE_BANNER, unitEntry("TopOn", "b1"));
    c->load(nullptr, placement());
    run(500);
    // The first load is finished by now; a second one during it would make no request. A width
    // remembered from the first load or from the constructor would give 1080 again instead of 720.
    app->setScreenSize(720, 1280);
    c->load(nullptr, placement());
    // No time has to pass, because only the request is checked and not its answer.
    run(0);
    EXPECT_THAT(networks().topon().callTexts(),
                Contains(R"(banner.loadBannerAd("b1", {"banner_ad_size": 1080x100 px}))"));
    EXPECT_THAT(networks().topon().callTexts(),
                Contains(R"(banner.loadBannerAd("b1", {"banner_ad_size": 720x100 px}))"));
}

TEST_F(TopOnControllersTest, ALoadWhileOneIsUnderWayMakesNoSecondRequest) {
    for (int type : {AdvertManager::ADTYPE_BANNER, AdvertManager::ADTYPE_INTERSTITIAL, AdvertManager::ADTYPE_REWARDVIDEO}) {
        SCOPED_TRACE(type);
        freshNetworks();
        auto c = make("TopOn", type, unitEntry("TopOn", "u1"));
        EXPECT_TRUE(c->load(nullptr, placement()));
        // No time has passed since the first load, so it is still waiting for its answer. Clearing
        // here removes its request, and whatever is recorded afterwards belongs to the second
        // call.
        clearRecords();
        // The second call also returns true: a load is under way, even though this call asks the
        // network for nothing and sends no event.
        EXPECT_TRUE(c->load(nullptr, placement()));
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_THAT(lines()[0], ::testing::EndsWith(" load called"));
        EXPECT_THAT(networks().topon().callTexts(), IsEmpty());
        EXPECT_THAT(events(), IsEmpty());
    }
}

TEST_F(TopOnControllersTest, AnInterstitialStaysLoadedAfterItClosedAndAsksTheClientAgain) {
    auto c = make("TopOn", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("TopOn", "i1"));
    shown(*c);
    run(3000);
    ASSERT_EQ(m_placement->heard, (std::vector<std::string>{"loaded", "showed", "finish"}));
    // Closing does not use the ad up as far as the controller knows. It stays in the loaded state
    // until its next load, so it still answers yes here.
    EXPECT_TRUE(c->Loaded());
    clearRecords();
    // The result is true because the controller believes it has an ad. That the network has none
    // is known only once frame() delivers the callback.
    EXPECT_TRUE(c->show(nullptr, placement()));
    frame();
    EXPECT_EQ(networks().topon().callTexts(), std::vector<std::string>{R"(interstitial.showInterstitialAd("i1"))"});
    // The network had used the ad up: it says so, and the controller only logs it.
    EXPECT_THAT(lines(), Contains("E MIVOMSG TopOnIntersController adver Developer callback onInterstitialAdFailedToShow :i1"));
    EXPECT_THAT(m_placement->heard, IsEmpty());
}

TEST_F(TopOnControllersTest, TheRewardedLoadedLineComesFirstWithTheState) {
    UnitBehaviour dry;
    // The failed load leaves the controller in its error state, which the line below prints as -1.
    dry.fill = 0;
    networks().topon().setUnit("r1", dry);
    auto c = make("TopOn", AdvertManager::ADTYPE_REWARDVIDEO, unitEntry("TopOn", "r1"));
    c->load(nullptr, placement());
    run(500);
    clearRecords();
    EXPECT_FALSE(c->Loaded());
    const Voice v{"TopOnRewaredController adver", "r1", "TopOn"};
    EXPECT_EQ(lines(), (std::vector<std::string>{v.own("MIVOTopOnRewardVideoController ID r1 isLoaded called state -1"),
                                                 v.base(" isload called")}));
}

TEST_F(TopOnControllersTest, CloseTakesTheBannerDownAndLeavesTheStateAlone) {
    auto c = make("TopOn", AdvertManager::ADTYPE_BANNER, unitEntry("TopOn", "b1"));
    c->load(nullptr, placement());
    run(500);
    ASSERT_EQ(m_screen->onScreen().size(), 1u);
    clearRecords();
    // Only the removal request and one line follow. There is no baseOnFinish line, unlike when the
    // player closes the banner, and the controller can be asked to show again because its state is
    // still loaded.
    EXPECT_TRUE(c->close());
    frame();
    EXPECT_EQ(networks().topon().callTexts(), std::vector<std::string>{R"(banner.removeBannerAd("b1"))"});
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "I MIVOMSG AdvertBaseController TopOnBannerController adver ID b1 source TopOn close called"});
    EXPECT_THAT(m_screen->onScreen(), IsEmpty());
    EXPECT_EQ(c->state(), AdvertBaseController::STATE_LOADED);
}

TEST_F(TopOnControllersTest, AnExpiredAdIsLoadedAgainThroughTheNetwork) {
    // "loadSecond" counts tenths of a millisecond: 30 is 3 ms, 30,000 ticks.
    auto c = make("TopOn", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("TopOn", "i1", 30, 0));
    c->load(nullptr, placement());
    run(500);
    // Exactly at the limit the ad still counts as fresh: 30 tenths of a millisecond are 3 ms, or
    // 30,000 ticks, and expiry needs more than that. The next 1000 ticks, 0.1 ms, take its age to
    // 31,000 and past the limit.
    m_clock->advance(30000);  // the services' wall clock, in ticks of 100 ns
    EXPECT_TRUE(c->Loaded());
    m_clock->advance(1000);
    clearRecords();
    // Asking is enough to start the reload: the call finds the ad too old, logs it as an error
    // line, sends a new request and returns false, leaving the controller in the loading state.
    EXPECT_FALSE(c->Loaded());
    const Voice v{"TopOnIntersController adver", "i1", "TopOn"};
    EXPECT_EQ(lines(), (std::vector<std::string>{v.base(" isload called"), v.base(" CacheTime touch, reload", true),
                                                 v.base(" load called"),
                                                 v.own("MIVOTopOnInterstitialController load with i1"),
                                                 v.base(" baseOnRequest")}));
    EXPECT_EQ(networks().topon().callTexts(), std::vector<std::string>{R"(interstitial.loadInterstitialAd("i1", {}))"});
    EXPECT_EQ(c->state(), AdvertBaseController::STATE_LOADING);
}

}  // namespace
