/*
 * Exercises ad placements built from a JSON configuration, with fake controllers standing in for
 * the networks' own. A test writes the configuration as an asset, has the manager build placements
 * from it, sets state such as ready on the fakes, calls the placement, and then reads the fakes'
 * counters, the log, the last shown index or what a listener heard. The controller maker is
 * process-wide state and must be installed before the manager builds a placement. The stored
 * rotation index and the app's run count also steer results, so tests that depend on them set them
 * first.
 */
#include "advertisement/AdvertPlacement.h"

#include <gtest/gtest.h>

#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::advertisement;
using Mivo::Json;
using Mivo::MIVOUtil;
using Mivo::testing::Access;
using Mivo::platform::LogLevel;
using testsupport::FakeController;

using testsupport::kPlacementTag;

Json unit(const std::string& source, const std::string& adid) {
    return {{"source", source}, {"adid", adid}, {"loadSecond", 0}, {"showTimes", 0}};
}

// Units come from Admob and are numbered from the placement's name: "fv" with two units gives fv-0
// and fv-1. Tests that compare unit ids in failure texts or look a controller up by id rely on
// this numbering.
Json place(const std::string& name, const std::string& type, const std::string& model, int launchTime, bool show,
           int units) {
    Json p = {{"name", name}, {"type", type}, {"playModel", model}, {"launchTime", launchTime}, {"show", show}};
    // Assigned before the loop so that zero units still gives an empty array; without it the key
    // would be absent for the "bare" placement.
    p["adList"] = Json::array();
    for (int i = 0; i < units; ++i) p["adList"].push_back(unit("Admob", name + "-" + std::to_string(i)));
    return p;
}

class AdvertPlacementTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Has to happen before a test calls manager(), since fake() can only reach controllers
        // that this maker produced.
        Access::setControllerMaker(&FakeController::make);
    }

    // Builds the manager from a configuration whose networks are registered, not started.
    AdvertManager& manager(const Json& places) {
        // The factory test depends on this list. TopOn is absent, so its units are refused as not
        // initialised, while vivo is listed and gets as far as the unknown source refusal.
        Json cfg = {{"vendorList", Json::array({{{"name", "Admob"}, {"appid", "a"}, {"notinit", true}},
                                                {{"name", "Unity"}, {"appid", "u"}, {"notinit", true}},
                                                {{"name", "vivo"}, {"appid", "v"}, {"notinit", true}}})},
                    {"placeList", places}};
        // Written before getInstance, because the placements come from this asset. A test may call
        // manager() again with other places, which replaces the asset's content.
        writeAsset("adcfg.json", cfg.dump());
        return *AdvertManager::getInstance("app", "desc", false);
    }
    std::shared_ptr<AdvertPlacement> placement(const Json& p) {
        return manager(Json::array({p})).getPlacement(p["name"].get<std::string>());
    }
    // The index counts controllers, not adList entries; the two agree only while the factory
    // accepts every unit. The reference cast throws std::bad_cast if the controller is not a fake.
    static FakeController& fake(AdvertPlacement& p, std::size_t i) { return dynamic_cast<FakeController&>(*p.controller(i)); }

    std::shared_ptr<testsupport::RecordingAdvertListener> m_listener =
        std::make_shared<testsupport::RecordingAdvertListener>();
};

TEST_F(AdvertPlacementTest, RefusalsAndTheirLines) {
    // Two runs are below the launch time 3 of "later", so it refuses. Raising the count to 3
    // further down lets it load, which makes the limit inclusive.
    MIVOUtil::AppRunCount(2);
    auto& m = manager(Json::array({place("off", "Interstitial", "Priority", 0, false, 1),
                                   place("later", "Interstitial", "Priority", 3, true, 1),
                                   place("bare", "Interstitial", "Priority", 0, true, 0),
                                   place("splash", "Splash", "Priority", 0, true, 1)}));
    auto off = m.getPlacement("off");
    // With an ad ready, the show flag is the one thing left to refuse "off", and isLoaded can
    // still answer true after the table has run.
    fake(*off, 0).ready = true;
    struct Case {
        std::string name;
        std::function<bool()> call;
        LogLevel level;
        std::string line;
    };
    const std::string launch = "with invalid launch time, validtime 3 launchtimes 2";
    // Expected texts do not follow the method names: load logs the same "loadAndShow" wording as
    // loadAndShow. The splash placement has a unit configured, but the factory makes no Admob
    // controller for that type, so it fails with the same line as "bare".
    const std::vector<Case> cases = {
        {"off load", [&] { return off->load(nullptr, m_listener); }, LogLevel::Error,
         "AdvertPlacement loadAndShow with ifShow false"},
        {"off loadAndShow", [&] { return off->loadAndShow(nullptr, m_listener); }, LogLevel::Error,
         "AdvertPlacement loadAndShow with ifShow false"},
        {"off show", [&] { return off->show(nullptr, m_listener); }, LogLevel::Error,
         "AdvertPlacement show with ifShow false"},
        {"later load", [&] { return m.getPlacement("later")->load(nullptr, {}); }, LogLevel::Info,
         "AdvertPlacement loadAndShow " + launch},
        {"later show", [&] { return m.getPlacement("later")->show(nullptr, {}); }, LogLevel::Info,
         "AdvertPlacement show " + launch},
        {"bare load", [&] { return m.getPlacement("bare")->load(nullptr, {}); }, LogLevel::Error, "load no controller "},
        {"bare show", [&] { return m.getPlacement("bare")->show(nullptr, {}); }, LogLevel::Error,
         "AdvertPlacement show isLoaded false"},
        {"splash load", [&] { return m.getPlacement("splash")->load(nullptr, {}); }, LogLevel::Error,
         "load no controller "},
    };
    for (const auto& c : cases) {
        // Several rows expect an identical line, so one left over from an earlier row would
        // satisfy the check.
        log().clear();
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_TRUE(log().contains(c.level, kPlacementTag + c.line)) << c.name;
    }
    EXPECT_TRUE(off->isLoaded()) << "isLoaded does not look at the show flag";
    // The refusal comes before any controller is asked.
    EXPECT_EQ(fake(*off, 0).loads, 0);
    log().clear();
    EXPECT_FALSE(m.getPlacement("bare")->isLoaded());
    EXPECT_TRUE(log().contains(LogLevel::Error, kPlacementTag + "isLoaded no controller "));

    MIVOUtil::AppRunCount(3);
    EXPECT_TRUE(m.getPlacement("later")->load(nullptr, {})) << "run count 3 reaches launch time 3";
    log().clear();
    // Closing with no controllers succeeds silently, whereas load and isLoaded log an error in the
    // same state.
    EXPECT_TRUE(m.getPlacement("bare")->close());
    EXPECT_TRUE(log().entries().empty());
}

TEST_F(AdvertPlacementTest, NoLaunchLimitAtZeroOrBelow) {
    auto& m = manager(Json::array({place("zero", "Interstitial", "Priority", 0, true, 1),
                                   place("neg", "Interstitial", "Priority", -4, true, 1)}));
    EXPECT_TRUE(m.getPlacement("zero")->load(nullptr, {}));
    EXPECT_TRUE(m.getPlacement("neg")->load(nullptr, {}));
}

// The walk starts at index 0. Units 0 and 1 hold no ad, so each is logged and asked to load once,
// and unit 2 is shown, which leaves the last index at 2.
TEST_F(AdvertPlacementTest, PrioritySkipsUnloadedUnitsAndAsksThemToLoad) {
    auto p = placement(place("levelend_it", "Interstitial", "Priority", 0, true, 3));
    fake(*p, 2).ready = true;
    log().clear();
    EXPECT_TRUE(p->show(nullptr, m_listener));
    EXPECT_TRUE(log().contains(kPlacementTag + "AdvertPlacement show get show index 0"));
    EXPECT_TRUE(log().contains(kPlacementTag + "AdvertPlacement show index 0 Loaded false"));
    EXPECT_TRUE(log().contains(kPlacementTag + "AdvertPlacement show index 1 Loaded false"));
    EXPECT_EQ(fake(*p, 0).loads, 1);
    EXPECT_EQ(fake(*p, 1).loads, 1);
    EXPECT_EQ(fake(*p, 2).shows, 1);
    EXPECT_EQ(Access::lastIndex(*p), 2);
}

// The ad runs out between the placement's loaded check and its walk: nothing shows, the
// unit is asked to load, and the line says so.
TEST_F(AdvertPlacementTest, AnAdThatExpiresBetweenTheCheckAndTheWalkShowsNothing) {
    auto p = placement(place("levelend_it", "Interstitial", "Priority", 0, true, 1));
    fake(*p, 0).ready = true;
    // One read is used up by the placement's own loaded check, which sees an ad; by the time the
    // walk reads again, the fake reports none.
    fake(*p, 0).expiresAfterReads = 1;
    log().clear();
    EXPECT_FALSE(p->show(nullptr, m_listener));
    EXPECT_TRUE(log().contains(LogLevel::Error, kPlacementTag + "AdvertPlacement show isLoaded true but nothing "
                                                                "isloaded, maybe some cache timeout"));
    EXPECT_TRUE(log().contains(kPlacementTag + "AdvertPlacement show index 0 Loaded false"));
    EXPECT_EQ(fake(*p, 0).shows, 0);
    EXPECT_EQ(fake(*p, 0).loads, 1);
}

// A selection stores the previous pick before it makes the next, so the stored index lags by one.
// After the picks 0, 1, 0, 1 the store holds 0, from the third show. The fresh placement therefore
// carries on with 1, the same unit as the fourth show.
TEST_F(AdvertPlacementTest, RotateAlternatesAndCarriesOnAfterARestart) {
    const Json rotating = place("levelend_it", "Interstitial", "Rotate", 0, true, 2);
    auto p = placement(rotating);
    fake(*p, 0).ready = fake(*p, 1).ready = true;
    std::vector<int> picks;
    for (int i = 0; i < 4; ++i) {
        p->show(nullptr, {});
        picks.push_back(Access::lastIndex(*p));
        if (i == 1) {
            EXPECT_EQ(MIVOUtil::getPreferenceInt("last_show_index_levelend_it"), 0)
                << "written at the start of the second selection";
        }
    }
    EXPECT_EQ(picks, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(MIVOUtil::getPreferenceInt("last_show_index_levelend_it"), 0);

    // A new process: the same store, a fresh placement.
    auto store = services().settings;
    // The settings store is held across the reset and put back before the new placement is built,
    // as the rotation index lives in it. The controller maker is installed again for the same
    // reason as in SetUp.
    Mivo::testing::resetProcessState();
    services().settings = store;
    Access::setControllerMaker(&FakeController::make);
    auto again = placement(rotating);
    fake(*again, 0).ready = fake(*again, 1).ready = true;
    again->show(nullptr, {});
    EXPECT_EQ(Access::lastIndex(*again), 1);
}

// Three units allow indices 0 to 2, so a stored 5 is no position to carry on from, and the first
// pick is 0.
TEST_F(AdvertPlacementTest, RotateStartsAtZeroWhenTheStoredIndexIsOutsideTheList) {
    MIVOUtil::setPreferenceInt("last_show_index_p", 5);
    auto p = placement(place("p", "Interstitial", "Rotate", 0, true, 3));
    for (std::size_t i = 0; i < 3; ++i) fake(*p, i).ready = true;
    p->show(nullptr, {});
    EXPECT_EQ(Access::lastIndex(*p), 0);

    // Under Rotate a stored 0 would move the first pick on to 1, as in the restart test. Priority
    // still picks 0, which shows that it did not use the value.
    MIVOUtil::setPreferenceInt("last_show_index_q", 0);
    auto q = manager(Json::array({place("q", "Interstitial", "Priority", 0, true, 2)})).getPlacement("q");
    fake(*q, 0).ready = fake(*q, 1).ready = true;
    q->show(nullptr, {});
    EXPECT_EQ(Access::lastIndex(*q), 0) << "a stored value is ignored by the other play models";
}

TEST_F(AdvertPlacementTest, RandomStartsWhereTheDrawSays) {
    // The first draw, 2, is the starting index among three units. A single unit has to end at 0
    // even though the next scripted value is 7.
    services().random = std::make_shared<Mivo::platform::ScriptedRandom>(std::vector<int>{2, 7});
    auto& m = manager(Json::array({place("r", "Interstitial", "Random", 0, true, 3),
                                   place("one", "Interstitial", "Random", 0, true, 1)}));
    auto r = m.getPlacement("r");
    // Every unit is ready, so the walk stops where it starts and the last index equals the
    // starting one.
    for (std::size_t i = 0; i < 3; ++i) fake(*r, i).ready = true;
    r->show(nullptr, {});
    EXPECT_EQ(Access::lastIndex(*r), 2);
    auto one = m.getPlacement("one");
    fake(*one, 0).ready = true;
    one->show(nullptr, {});
    EXPECT_EQ(Access::lastIndex(*one), 0);
}

// The 6 in the expected texts is the placement's FullVideo type, although the controllers
// themselves are interstitials. The error at the end adds nothing to what this listener heard; it
// shows up in the log alone.
TEST_F(AdvertPlacementTest, CallbacksReachTheLastListenerWithTypeAndName) {
    auto p = placement(place("fv", "FullVideo", "Priority", 0, true, 2));
    EXPECT_EQ(fake(*p, 0).type(), AdvertManager::ADTYPE_INTERSTITIAL) << "FullVideo is served by interstitials";
    p->load(nullptr, m_listener);
    fake(*p, 0).networkLoaded();
    p->show(nullptr, {});  // no listener: the earlier one stays
    fake(*p, 0).networkShowed();
    fake(*p, 1).networkClicked();  // a controller show did not choose still reports
    fake(*p, 0).networkRewarded();
    fake(*p, 0).networkFinished();
    log().clear();
    fake(*p, 1).networkError("no fill");
    EXPECT_EQ(m_listener->heard, (std::vector<std::string>{"loaded 6 fv", "showed 6 fv", "clicked 6 fv",
                                                          "rewarded 6 fv", "finished 6 fv"}));
    EXPECT_TRUE(log().contains(LogLevel::Error, kPlacementTag + " placement fv onAdError no fill"));

    log().clear();
    fake(*p, 0).networkShowed();
    EXPECT_TRUE(log().contains(LogLevel::Info, kPlacementTag + " placement fv onAdShowed"));

    m_listener.reset();  // the listener's scene was unloaded
    // No expectation follows: the step passes if a callback that arrives after the listener was
    // released does no harm.
    fake(*p, 0).networkShowed();
}

// A failure listener hears each unit's failure with the placement's type (FullVideo here,
// as in every callback), the unit and the network's text. Where the network's event does
// not say what failed, a unit that held a loaded ad failed its show, any other its load.
TEST_F(AdvertPlacementTest, FailuresReachAFailureListenerByUnit) {
    auto p = placement(place("fv", "FullVideo", "Priority", 0, true, 2));
    auto failures = std::make_shared<testsupport::RecordingFailureListener>();
    p->load(nullptr, failures);
    struct Case {
        std::string what;
        std::function<void()> raise;
        std::string heard;
    };
    // The heard text reads as type, placement name, source, unit id and the network's message.
    // Rows share one placement, so a row that needs a loaded ad raises networkLoaded itself and
    // does not count on what earlier rows left behind.
    const std::vector<Case> cases = {
        {"a unit that never loaded", [&] { fake(*p, 1).networkError("no fill"); },
         "load failed 6 fv Admob fv-1 no fill"},
        {"a unit holding a loaded ad",
         [&] {
             fake(*p, 0).networkLoaded();
             // Drops whatever the loaded callback recorded, so that the comparison sees the
             // failure alone.
             failures->heard.clear();
             fake(*p, 0).networkError("player gone");
         },
         "show failed 6 fv Admob fv-0 player gone"},
        {"the network says a load failed, whatever the unit held",
         [&] {
             // With an ad held, a plain networkError would count as a failed show. The explicit
             // load error must still be reported as a load failure.
             fake(*p, 0).networkLoaded();
             failures->heard.clear();
             fake(*p, 0).networkLoadError("expired");
         },
         "load failed 6 fv Admob fv-0 expired"},
        {"the network says a show failed", [&] { fake(*p, 1).networkShowError("no view"); },
         "show failed 6 fv Admob fv-1 no view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failures->heard.clear();
        c.raise();
        EXPECT_EQ(failures->heard, std::vector<std::string>{c.heard});
    }
}

TEST_F(AdvertPlacementTest, TheFactoryRefusesWhatItCannotServe) {
    // The "mixed" entry has no playModel key and is built all the same. The refusals are logged
    // while the manager builds the placements, so the log must not be cleared before the checks
    // below.
    auto& m = manager(Json::array({
        {{"name", "mixed"}, {"type", "Interstitial"}, {"launchTime", 0}, {"show", true},
         {"adList", Json::array({unit("TopOn", "t"), unit("vivo", "v"), unit("", "e"), unit("Unity", "u"),
                                 {{"adid", "nosource"}, {"loadSecond", 0}, {"showTimes", 0}}})}},
        place("splash", "Splash", "Priority", 0, true, 1),
    }));
    EXPECT_TRUE(log().contains(LogLevel::Error, kPlacementTag + "addAdvertController not init"))
        << "TopOn is not registered";
    EXPECT_TRUE(log().contains(LogLevel::Error, kPlacementTag + "addAdvertController unknow source vivo"));
    EXPECT_EQ(log().count(kPlacementTag + "addAdvertController param invalid"), 2u);
    EXPECT_TRUE(log().contains(LogLevel::Error, kPlacementTag + "addAdvertController Admob unknow type 1"));
    auto mixed = m.getPlacement("mixed");
    ASSERT_EQ(mixed->controllerCount(), 1u);
    // Refused units leave no gap: Unity is fourth in adList but sits at controller index 0.
    EXPECT_EQ(mixed->controller(0)->source(), "Unity");
    EXPECT_EQ(m.getPlacement("splash")->controllerCount(), 0u);
}

TEST_F(AdvertPlacementTest, CloseAndControllerIndex) {
    auto p = placement(place("b", "Banner", "Priority", 0, true, 2));
    EXPECT_TRUE(p->close());
    EXPECT_EQ(fake(*p, 0).closes, 1);
    EXPECT_EQ(fake(*p, 1).closes, 1);
    // A separate object with the id of the placement's second unit is found at index 1, so the
    // lookup compares the unit and not the address. The other differs from it only in its id, b-9,
    // and gives -1.
    FakeController same(unit("Admob", "b-1"), AdvertManager::ADTYPE_BANNER, "Admob", false);
    FakeController other(unit("Admob", "b-9"), AdvertManager::ADTYPE_BANNER, "Admob", false);
    EXPECT_EQ(Access::controllerIndex(*p, &same), 1);
    EXPECT_EQ(Access::controllerIndex(*p, &other), -1);
}

// No fake is ready, yet each of the three gets one call: the placement does not choose a single
// unit here as show does.
TEST_F(AdvertPlacementTest, LoadAndShowAsksEveryController) {
    auto p = placement(place("it", "Interstitial", "Priority", 0, true, 3));
    EXPECT_TRUE(p->loadAndShow(nullptr, m_listener));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(fake(*p, i).loadAndShows, 1) << i;
}

}  // namespace
