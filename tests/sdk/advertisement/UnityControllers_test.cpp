// The video network's controllers (source "Unity") over its sandbox: the banner
// hears its load and show options, the interstitial and rewarded controllers the
// network's global event stream, all on the main thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "advertisement/AdvertManager.h"
#include "tests/sdk/advertisement/ControllerRig.h"

namespace {

using namespace controllertest;
using Mivo::advertisement::AdvertManager;
using ::testing::Contains;
using ::testing::IsEmpty;

// Each helper takes a controller a fixed distance through its life, so that a table row can put
// the earlier steps in its setup and leave only the step under test to be compared. The rows are
// read by position: a name, the unit's behaviour, the setup, the step, then the expected network
// events, log lines, tracked events and listener calls, with the expected network calls and a last
// check as optional extras.
class UnityControllersTest : public ControllerRig {
protected:
    // The network starts before the load here, so that by the end the controller has its ad and
    // the row's own step begins with the show.
    void ready(AdvertBaseController& c) {
        startVideo();
        loaded(c);
    }
    // Goes on from `ready` through the show and one frame, which delivers the start event. Rows
    // about the end of a video use it as setup, so the lines of the show do not appear among those
    // they expect.
    void started(AdvertBaseController& c) {
        ready(c);
        c.show(nullptr, placement());
        frame();
    }
    // With a fill of 0 the unit has no ad to give, and the error text is what the rows then look
    // for in the network event, the log, the tracked event and the listener.
    static void noFill(UnitBehaviour& b) {
        b.fill = 0;
        b.error = "No fill";
    }
    // The same show and frame as in `started` without the loading, for rows in which the show
    // itself is the step and its log lines are expected.
    void showNow(AdvertBaseController& c) {
        c.show(nullptr, placement());
        frame();
    }

    // The rows of the interstitial and the rewarded controller: the same stream,
    // the same texts; only a finished video differs.
    std::vector<CallbackCase> fullScreenRows(const Voice& v, const std::string& tag, const std::string& id,
                                             bool rewarded) {
        // The order matters: for a rewarded video the reward is logged before the finish. Both
        // kinds share the finish text, which says Interstitial for the rewarded controller too.
        const std::vector<std::string> finishedLines =
            rewarded ? std::vector<std::string>{v.base(" baseOnRewarded "),
                                                v.base(" baseOnFinish AdvertUnityInterstitial Finished")}
                     : std::vector<std::string>{v.base(" baseOnFinish AdvertUnityInterstitial Finished")};
        // The tracked events keep the same order, the reward before the close. The finish text
        // goes with the close, while the reward event has no detail.
        const std::vector<std::string> finishedEvents =
            rewarded ? std::vector<std::string>{event(tag, id, "onAdRewarded"),
                                                event(tag, id, "onAdClosed", "AdvertUnityInterstitial Finished")}
                     : std::vector<std::string>{event(tag, id, "onAdClosed", "AdvertUnityInterstitial Finished")};
        // The listener gets the text with the reward but not with the finish, so the plain
        // "finish" entry is the same for both kinds.
        const std::vector<std::string> finishedHeard =
            rewarded ? std::vector<std::string>{"rewarded AdvertUnityInterstitial Finished", "finish"}
                     : std::vector<std::string>{"finish"};
        // Network events print the placement id in quotes, so the id u-rv is expected as
        // onReady("u-rv").
        const std::string q = "\"" + id + "\"";
        // The lambdas run after this function has returned. They may reach the fixture's members,
        // but one that used a local such as `q` would refer to a string that is gone. The outcome
        // triples choose the end of the video: {0, 1, 0} gives a skipped one, which closes without
        // a reward, and {0, 0, 1} a failed one. The failure arrives in the frame of the show with
        // no start before it, so that row's setup stops at `ready`.
        return {
            {"ready",
             {},
             [&](auto& c) { load(c); },
             [&](auto&) {
                 // The load has already happened in the setup; the ready event comes from starting
                 // the network, not from the load.
                 startVideo();
                 run(500);
             },
             {"onReady(" + q + ")"},
             {v.base(" baseOnLoaded ")},
             {event(tag, id, "onAdReady")},
             {"loaded"}},
            {"error, which carries no placement id",
             noFill,
             [&](auto& c) { load(c); },
             [&](auto&) {
                 // As with the ready event, starting the network is what brings the error out, so
                 // the start belongs to the step and not to the setup.
                 startVideo();
                 run(500);
             },
             {R"(onError("No fill"))"},
             {v.own("No fill", true), v.base(" baseOnError No fill", true)},
             {event(tag, id, "onAdFailed", "No fill")},
             {"error No fill"},
             {},
             [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_ERROR); }},
            {"started",
             {},
             [&](auto& c) { ready(c); },
             [&](auto& c) { showNow(c); },
             {"onStarted(" + q + ")"},
             {v.base(" show called"), v.base(" isload called"), v.base(" baseOnShowed ")},
             {event(tag, id, "onAdShow")},
             {"showed"},
             std::vector<std::string>{"isReady(" + q + ")", "show(" + q + ")"}},
            {"finished",
             {},
             [&](auto& c) { started(c); },
             [&](auto&) { run(3000); },
             {"onFinished(" + q + ", finished)"},
             finishedLines,
             finishedEvents,
             finishedHeard},
            {"skipped: no reward",
             [](auto& b) { b.outcome = {0, 1, 0}; },
             [&](auto& c) { started(c); },
             [&](auto&) { run(3000); },
             {"onFinished(" + q + ", skipped)"},
             {v.base(" baseOnFinish AdvertUnityInterstitial Skipped")},
             {event(tag, id, "onAdClosed", "AdvertUnityInterstitial Skipped")},
             {"finish"}},
            {"failed",
             [](auto& b) { b.outcome = {0, 0, 1}; },
             [&](auto& c) { ready(c); },
             [&](auto& c) { showNow(c); },
             {"onFinished(" + q + ", failed)"},
             {v.base(" show called"), v.base(" isload called"),
              v.base(" baseOnError AdvertUnityInterstitial Failed", true)},
             {event(tag, id, "onAdFailed", "AdvertUnityInterstitial Failed")},
             {"error AdvertUnityInterstitial Failed"},
             {},
             [](auto& c) { EXPECT_EQ(c.state(), AdvertBaseController::STATE_ERROR); }},
        };
    }
};

// The banner's rows expect callbacks of its own unit, such as banner.loadCallback, where the
// full-screen rows expect events of the shared stream.
TEST_F(UnityControllersTest, BannerCallbacks) {
    const Voice v{"UnityBannerController adver", "u-banner", "Unity"};
    const std::string tag = "Unity-Banner";
    const std::vector<CallbackCase> rows = {
        {"loaded",
         {},
         [&](auto& c) {
             // Unlike the full-screen rows, the network starts first and the load follows in the
             // setup: the banner's answer comes from its own load, and the step only lets time
             // pass until it arrives.
             startVideo();
             load(c);
         },
         [&](auto&) { run(500); },
         {R"(banner.loadCallback("u-banner"))"},
         {v.own("AdvertUnityBanner On Ready"), v.base(" baseOnLoaded ")},
         {event(tag, "u-banner", "onAdReady")},
         {"loaded"}},
        {"error",
         noFill,
         [&](auto& c) {
             // The same order as in the loaded row; only the unit's behaviour turns the answer
             // into an error.
             startVideo();
             load(c);
         },
         [&](auto&) { run(500); },
         {R"(banner.errorCallback("u-banner", "No fill"))"},
         {v.own("No fill", true), v.base(" baseOnError No fill", true)},
         {event(tag, "u-banner", "onAdFailed", "No fill")},
         {"error No fill"}},
        {"shown",
         {},
         [&](auto& c) { ready(c); },
         [&](auto& c) { showNow(c); },
         {R"(banner.showCallback("u-banner"))"},
         {v.base(" show called"), v.base(" isload called"), v.own("AdvertUnityBanner Show called"),
          v.own("AdvertUnityBanner On Start"), v.base(" baseOnShowed ")},
         {event(tag, "u-banner", "onAdShow")},
         {"showed"},
         std::vector<std::string>{R"(isReady("u-banner"))", R"(banner.show("u-banner"))"},
         [&](auto&) {
             // An assertion that ends the check, because the next line reads the first element and
             // must not run on an empty list.
             ASSERT_EQ(m_screen->onScreen().size(), 1u);
             EXPECT_EQ(m_screen->onScreen()[0].edge, Mivo::sandbox::adnetworks::ScreenEdge::Top);
         }},
        {"hidden: the detail text is spelt without the t",
         {},
         [&](auto& c) { started(c); },
         [&](auto& c) {
             // The close returns true at once, but the hide callback, and with it the finish,
             // needs the frame that follows.
             EXPECT_TRUE(c.close());
             frame();
         },
         {R"(banner.hideCallback("u-banner"))"},
         {v.base(" close called"), v.own("AdvertUnityBanner On Finish"),
          v.base(" baseOnFinish AdverUnityBanner On Finish")},
         {event(tag, "u-banner", "onAdClosed", "AdverUnityBanner On Finish")},
         {"finish"},
         std::vector<std::string>{"banner.hide(true)"}},
    };
    runTable("Unity", AdvertManager::ADTYPE_BANNER, "u-banner", unitEntry("Unity", "u-banner"), rows);
}

// Passing false leaves the reward out of the finished row; the other rows are the same as for the
// rewarded controller.
TEST_F(UnityControllersTest, InterstitialCallbacks) {
    const Voice v{"UnityIntersController adver", "u-inter", "Unity"};
    runTable("Unity", AdvertManager::ADTYPE_INTERSTITIAL, "u-inter", unitEntry("Unity", "u-inter"),
             fullScreenRows(v, "Unity-Interstitial", "u-inter", false));
}

// Passing true puts a reward before the finish in the finished row, while the skipped row still
// expects none.
TEST_F(UnityControllersTest, RewardedVideoCallbacks) {
    const Voice v{"UnityRewardController adver", "u-rv", "Unity"};
    runTable("Unity", AdvertManager::ADTYPE_REWARDVIDEO, "u-rv", unitEntry("Unity", "u-rv"),
             fullScreenRows(v, "Unity-RewardVideo", "u-rv", true));
}

TEST_F(UnityControllersTest, EventsOfOtherPlacementsAreIgnored) {
    UnitBehaviour slow;
    // Far longer than the 500 and 3000 that this test runs, so u-inter stays silent and whatever
    // is heard belongs to u-other.
    slow.latencyMs = {60000, 60000};
    networks().video().setUnit("u-inter", slow);
    networks().video().setUnit("u-other", UnitBehaviour{});
    auto c = make("Unity", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Unity", "u-inter"));
    auto r = make("Unity", AdvertManager::ADTYPE_REWARDVIDEO, unitEntry("Unity", "u-rv"));
    c->load(nullptr, placement());
    // Drops what the load itself recorded, so that the empty records at the end speak only of the
    // foreign events.
    clearRecords();
    startVideo();
    run(500);
    // Shows that the foreign event was really sent. Without it the empty records below would prove
    // nothing.
    ASSERT_EQ(networks().video().eventTexts(true), std::vector<std::string>{R"(onReady("u-other"))"});
    // The show goes straight to the network, as no controller has this placement.
    networks().video().show("u-other");
    run(3000);
    EXPECT_EQ(networks().video().eventTexts(true),
              (std::vector<std::string>{R"(onReady("u-other"))", R"(onStarted("u-other"))",
                                        R"(onFinished("u-other", finished))"}));
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_THAT(m_placement->heard, IsEmpty());
}

// The error event names no placement, so a controller cannot tell that it belongs to another unit:
// the failure of u-dry reaches all three full-screen controllers.
TEST_F(UnityControllersTest, OneErrorReachesEveryInterstitialAndRewardedController) {
    UnitBehaviour dry;
    dry.fill = 0;
    dry.error = "No fill for u-dry";
    networks().video().setUnit("u-dry", dry);
    auto a = make("Unity", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Unity", "u-a"));
    auto b = make("Unity", AdvertManager::ADTYPE_INTERSTITIAL, unitEntry("Unity", "u-b"));
    auto r = make("Unity", AdvertManager::ADTYPE_REWARDVIDEO, unitEntry("Unity", "u-r"));
    auto banner = make("Unity", AdvertManager::ADTYPE_BANNER, unitEntry("Unity", "u-banner"));  // not on the stream
    for (auto* c : {a.get(), b.get(), r.get()}) c->load(nullptr, placement());
    clearRecords();
    startVideo();
    run(500);
    // The events come in the order in which the controllers were made: a, b, then r.
    EXPECT_EQ(events(), (std::vector<std::string>{event("Unity-Interstitial", "u-a", "onAdFailed", "No fill for u-dry"),
                                                  event("Unity-Interstitial", "u-b", "onAdFailed", "No fill for u-dry"),
                                                  event("Unity-RewardVideo", "u-r", "onAdFailed", "No fill for u-dry")}));
    for (auto* c : {a.get(), b.get(), r.get()}) EXPECT_EQ(c->state(), AdvertBaseController::STATE_ERROR);
    // The banner keeps its first state, since the stream's error does not reach it.
    EXPECT_EQ(banner->state(), AdvertBaseController::STATE_IDLE);
    // The next load sets the state again; nothing is requested.
    a->load(nullptr, placement());
    EXPECT_EQ(a->state(), AdvertBaseController::STATE_LOADED);
}

// For these controllers a load only sets the state and logs one line, so STATE_LOADED does not
// mean that an ad is there. The show finds that out by asking the network.
TEST_F(UnityControllersTest, LoadOfAFullScreenControllerRequestsNothing) {
    for (int type : {AdvertManager::ADTYPE_INTERSTITIAL, AdvertManager::ADTYPE_REWARDVIDEO}) {
        SCOPED_TRACE(type);
        // Gives each pass its own network, so the calls of the interstitial pass cannot count in
        // the rewarded one.
        freshNetworks();
        auto c = make("Unity", type, unitEntry("Unity", "u-1"));
        startVideo();
        clearRecords();
        EXPECT_TRUE(c->load(nullptr, placement()));
        EXPECT_EQ(c->state(), AdvertBaseController::STATE_LOADED);
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_THAT(lines()[0], ::testing::EndsWith(" source Unity load called"));
        EXPECT_THAT(networks().video().callTexts(), IsEmpty());
        EXPECT_THAT(events(), IsEmpty());
        // Not ready: no show is asked of the network.
        clearRecords();
        EXPECT_FALSE(c->show(nullptr, placement()));
        EXPECT_EQ(networks().video().callTexts(), std::vector<std::string>{R"(isReady("u-1"))"});
    }
}

// The call comes before the network has an ad. The ready event within the first 500 then leads to
// the show without a second call from the test.
TEST_F(UnityControllersTest, APendingShowIsCarriedOutWhenThePlacementIsReady) {
    auto c = make("Unity", AdvertManager::ADTYPE_REWARDVIDEO, unitEntry("Unity", "u-rv"));
    startVideo();
    EXPECT_TRUE(c->loadAndShow(nullptr, placement()));
    run(500);
    EXPECT_EQ(m_placement->heard, (std::vector<std::string>{"loaded", "showed"}));
    // Long enough for the video to end; the reward is heard before the finish.
    run(3000);
    EXPECT_EQ(m_placement->heard,
              (std::vector<std::string>{"loaded", "showed", "rewarded AdvertUnityInterstitial Finished", "finish"}));
}

TEST_F(UnityControllersTest, TheBannerLoadsAtTheTopCentreAndCloseAlwaysHidesAndDestroys) {
    auto c = make("Unity", AdvertManager::ADTYPE_BANNER, unitEntry("Unity", "u-banner"));
    startVideo();
    clearRecords();
    // With nothing loaded the close still returns true and sends the hide to the network.
    EXPECT_TRUE(c->close());  // nothing loaded yet
    EXPECT_EQ(networks().video().callTexts(), std::vector<std::string>{"banner.hide(true)"});
    clearRecords();
    c->load(nullptr, placement());
    const Voice v{"UnityBannerController adver", "u-banner", "Unity"};
    EXPECT_EQ(lines(), (std::vector<std::string>{v.base(" load called"), v.base(" baseOnRequest")}));
    // The position is set before the load is requested.
    EXPECT_EQ(networks().video().callTexts(),
              (std::vector<std::string>{"banner.setPosition(top-center)", R"(banner.load("u-banner"))"}));
}

}  // namespace
