/*
 * Plays level starts and ends against one fake interstitial and checks the reported events, the
 * measured durations and the pacing of the ad. A level end that asks for the ad passes through up
 * to three gates: the lowest level, a countdown kept in the preferences, and a cooling time kept
 * in memory per placement. When they let it through, a loaded ad is shown and an unloaded one
 * starts loading. start() writes the configuration and calls init, unit() stands for the ad
 * network, and winLevel() plays one end and tells whether the ad was triggered.
 */
#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/Access.h"
#include "sdk/testing/ResetProcessState.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::MIVOUtil;
using Mivo::testing::Access;
using Mivo::advertisement::AdvertManager;
using Mivo::platform::kTicksPerSecond;
using Mivo::platform::LogLevel;
using testsupport::FakeController;

using testsupport::kManagerTag;
// One name with two uses: in the configuration it gives the interval, and in the preferences it
// holds the countdown that changes with each eligible end.
const std::string kCountdownKey = "advertparam_levelend_it_levelinterval";

// The level operations with the level-end interstitial served by one fake unit.
class LevelTest : public testsupport::ServicesFixture {
protected:
    // `params` are members of the global configuration, written as JSON ("" for none).
    void start(const std::string& params) {
        writeAsset("gbcfg.json", R"({"appname":"a","appdesc":"d","channel":"gp")" +
                                     (params.empty() ? std::string() : "," + params) + "}");
        writeAsset("adcfg.json", R"({"vendorList":[{"name":"Unity","appid":"1","notinit":true}],"placeList":[
            {"name":"levelend_it","type":"Interstitial","launchTime":0,"show":true,
             "adList":[{"source":"Unity","adid":"video","loadSecond":0,"showTimes":0}]}]})");
        Access::setControllerMaker(&FakeController::make);
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
        ASSERT_TRUE(MIVOManager::init());
        // Cleared after init, so that tests compare whole logs and event lists without the lines
        // of the start.
        log().clear();
        host().clear();
    }
    // Looked up anew on every call, because the ad manager and its controllers are replaced when a
    // test restarts the SDK and a kept reference could dangle. The cast to a reference throws if
    // the controller is not the fake.
    FakeController& unit() {
        return dynamic_cast<FakeController&>(*AdvertManager::Instance()->getPlacement("levelend_it")->controller(0));
    }
    // Event names in call order. A reportEvent call holds the name in args[2] and the parameter
    // text in args[3]; std::get throws if the argument has another type.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& c : m_host->callsTo("reportEvent"))
            names.push_back(std::get<std::optional<std::string>>(c.args[2]).value_or(""));
        return names;
    }
    // The parameter text of the last "um_plus_game_level" event.
    std::string lastLevelReport() const {
        std::string out;
        for (const auto& c : m_host->callsTo("reportEvent"))
            if (std::get<std::optional<std::string>>(c.args[2]) == "um_plus_game_level")
                out = std::get<std::optional<std::string>>(c.args[3]).value_or("");
        return out;
    }
    bool reported(const std::string& name) const {
        const auto e = events();
        return std::find(e.begin(), e.end(), name) != e.end();
    }
    // A level won at level n that asks for the ad; true when "iner_trigger" was reported.
    bool winLevel(int n) {
        // Drops earlier calls, so the result and a later events() cover this end alone. The
        // duration is given, so no level start is needed.
        host().clear();
        MIVOManager::levelSuccess(nullptr, "L" + std::to_string(n), n, "1000", "u", true);
        EXPECT_TRUE(reported("iner_arrive"));
        return reported("iner_trigger");
    }
    // Reads -1 as long as nothing has been stored. An eligible end lowers the value by one and
    // tries the ad at 0 or below; a show then stores the interval.
    int countdown() const { return MIVOUtil::getPreferenceInt(kCountdownKey); }
};

TEST_F(LevelTest, WithoutPacingParametersEveryLevelEndTriesAndTriggersWhenTheAdWasShown) {
    start("");
    EXPECT_FALSE(winLevel(1)) << "not ready: a load is started instead";
    EXPECT_TRUE(reported("ADSHOW_levelend_it_load"));
    EXPECT_EQ(unit().loads, 1);
    // The fake stays loaded after a show, so one call serves the later ends too.
    unit().networkLoaded();
    EXPECT_TRUE(winLevel(2));
    EXPECT_EQ(events(), (std::vector<std::string>{"um_plus_game_level", "levelL2_success", "iner_arrive",
                                                  "ADSHOW_levelend_it_show", "iner_trigger"}));
    EXPECT_TRUE(winLevel(3)) << "no interval, no cooling: every end tries";
    EXPECT_TRUE(log().contains(kManagerTag + "ifAdvertShowCooled not set return true levelend_it"));

    host().clear();
    MIVOManager::levelSuccess(nullptr, "L4", 4, "1000", "u", false);
    EXPECT_EQ(events(), (std::vector<std::string>{"um_plus_game_level", "levelL4_success"})) << "no ad asked for";
}

TEST_F(LevelTest, BelowTheLowestLevelNothingIsTriedOrStored) {
    start(R"("advertparam_levelend_it_lowerlevel":3)");
    unit().networkLoaded();
    // The bound is inclusive: levels 0 to 2 are turned away before the countdown is touched, and
    // level 3 passes below.
    for (int level : {0, 1, 2}) {
        EXPECT_FALSE(winLevel(level)) << level;
        EXPECT_FALSE(reported("ADSHOW_levelend_it_show")) << level;
        EXPECT_EQ(countdown(), -1) << "the countdown is untouched at level " << level;
    }
    EXPECT_TRUE(log().contains(kManagerTag +
                               "showOrLoadAdvertmentByParam advert param lowerlevel 3 levelinterval 0 level 2 "
                               "placement levelend_it"));
    EXPECT_TRUE(winLevel(3));
    EXPECT_EQ(unit().shows, 1);
}

TEST_F(LevelTest, IntervalThreeShowsAtEligibleEndsOneFourSeven) {
    start(R"("advertparam_levelend_it_levelinterval":"3")");
    unit().networkLoaded();
    // Each pair is whether the ad was triggered and the countdown stored afterwards. End 1 lowers
    // -1 to -2, which is not above 0, so the ad is shown and 3 stored. Ends 2 and 3 lower it to 2
    // and 1 without a try, and end 4 reaches 0 and shows again.
    const std::vector<std::pair<bool, int>> expected = {{true, 3},  {false, 2}, {false, 1}, {true, 3},
                                                        {false, 2}, {false, 1}, {true, 3}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int end = static_cast<int>(i) + 1;
        EXPECT_EQ(winLevel(end), expected[i].first) << "end " << end;
        EXPECT_EQ(countdown(), expected[i].second) << "stored after end " << end;
    }
    EXPECT_EQ(unit().shows, 3);
    EXPECT_TRUE(log().contains(kManagerTag + "showOrLoadAdvertmentByParam interval is 2"));
}

TEST_F(LevelTest, TheCountdownFallsWhileTheAdIsNotReady) {
    start(R"("advertparam_levelend_it_levelinterval":3)");
    // With no show to store the interval, each end lowers the count, from -1 to -2, -3 and -4. The
    // level is 1 each time: pacing counts ends, not different levels.
    for (int expected : {-2, -3, -4}) {
        EXPECT_FALSE(winLevel(1));
        EXPECT_EQ(countdown(), expected);
    }
    EXPECT_EQ(unit().loads, 3) << "every eligible end tries, and so loads";
    unit().networkLoaded();
    EXPECT_TRUE(winLevel(1));
    // The show replaces the negative count with the full interval and does not add to it, so the
    // end after it finds 3, lowers it to 2 and tries nothing.
    EXPECT_EQ(countdown(), 3);
    EXPECT_FALSE(winLevel(1));
}

// A loaded ad whose show fails is not a show: no trigger, no cooling time recorded, and
// the countdown keeps falling as when the ad was not ready.
TEST_F(LevelTest, ALoadedAdWhoseShowFailsIsPacedAsNotShown) {
    start(R"("advertparam_levelend_it_levelinterval":3,"advertparam_levelend_it_levelcoolingtime":60)");
    unit().networkLoaded();
    unit().refuseShow = true;
    EXPECT_FALSE(winLevel(1));
    EXPECT_TRUE(reported("ADSHOW_levelend_it_show")) << "the show was tried";
    EXPECT_EQ(unit().shows, 1);
    EXPECT_EQ(countdown(), -2);
    ASSERT_TRUE(Access::advertCoolingTimeTable());
    // The check enters the placement with 0, and only a show puts a time there. A 0 lets the next
    // check pass, so the second end can show at once although the cooling time is 60.
    EXPECT_EQ(Access::advertCoolingTimeTable()->at("levelend_it"), 0) << "tested, no show recorded";
    unit().refuseShow = false;
    EXPECT_TRUE(winLevel(2)) << "the next eligible end tries again and shows";
    EXPECT_EQ(countdown(), 3);
}

// A level lost asks for the ad as a level won does, with its own status and event.
TEST_F(LevelTest, LevelEndsWithAnAdToShowTriggerItWonOrLost) {
    struct Row {
        const char* name;
        bool won;
        std::string status;
        std::string event;
    };
    const Row rows[] = {{"won", true, "1", "levelL1_success"}, {"lost", false, "-1", "levelL1_fail"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Without the reset the second row's init would return false and end start() early.
        Mivo::testing::resetProcessState();
        start("");
        unit().networkLoaded();
        host().clear();
        if (r.won) MIVOManager::levelSuccess(nullptr, "L1", 1, "1000", "u", true);
        else MIVOManager::levelFailure(nullptr, "L1", 1, "1000", "u", true);
        EXPECT_EQ(events(), (std::vector<std::string>{"um_plus_game_level", r.event, "iner_arrive",
                                                      "ADSHOW_levelend_it_show", "iner_trigger"}));
        EXPECT_EQ(lastLevelReport(), "reporter,unity|game_level,L1|game_status," + r.status +
                                         "|game_duration,1000|game_user_level,u");
        EXPECT_EQ(unit().shows, 1);
    }
}

TEST_F(LevelTest, CoolingSixtySecondsIsStrictlyMoreThanSixtyWholeSeconds) {
    start(R"("advertparam_levelend_it_levelcoolingtime":60)");
    unit().networkLoaded();
    EXPECT_TRUE(winLevel(1)) << "the first check passes";
    EXPECT_TRUE(log().contains(kManagerTag + "ifAdvertShowCooled first check return true levelend_it"));
    const Mivo::platform::Ticks t = m_clock->now();
    EXPECT_TRUE(
        log().contains(kManagerTag + "setAdvertShowCoolingTime " + std::to_string(t) + " placement levelend_it"));
    EXPECT_EQ(Access::advertCoolingTimeTable()->at("levelend_it"), t);

    m_clock->set(t + 30 * kTicksPerSecond);
    EXPECT_FALSE(winLevel(2));
    // The show stored the missing interval, 0. End 2 lowers it to -1 and would try, but the ad is
    // still cooling, so 1 is stored and the next end reaches 0 and checks again.
    EXPECT_EQ(countdown(), 1) << "held at 1 while cooling";
    // 60.5 seconds are cut to 60, and 60 is not more than 60, so the ad is still held back; at 61
    // it passes.
    m_clock->set(t + 60 * kTicksPerSecond + kTicksPerSecond / 2);
    log().clear();
    EXPECT_FALSE(winLevel(3));
    EXPECT_TRUE(log().contains(kManagerTag + "ifAdvertShowCooled elapse 60 seconds coolingtime 60"));
    EXPECT_EQ(countdown(), 1);
    m_clock->set(t + 61 * kTicksPerSecond);
    EXPECT_TRUE(winLevel(4));
    EXPECT_EQ(unit().shows, 2);

    // A new run forgets the last show: its first check passes again; the countdown stays.
    Mivo::testing::resetProcessState();
    start(R"("advertparam_levelend_it_levelcoolingtime":60)");
    unit().networkLoaded();
    // The clock still stands at the moment of the last show, so the ad can pass only because the
    // recorded time is gone.
    EXPECT_TRUE(winLevel(5));
}

TEST_F(LevelTest, SetCoolingTimeForAnUntestedPlacementDoesNothing) {
    start(R"("advertparam_levelend_it_levelcoolingtime":60)");
    // A time is recorded only for a placement that a cooling check has already entered in the
    // table. None has run here, so the call leaves no entry and no line.
    MIVOManager::setAdvertShowCoolingTime("levelend_it");
    EXPECT_TRUE(log().lines().empty());
    ASSERT_TRUE(Access::advertCoolingTimeTable().has_value());
    EXPECT_TRUE(Access::advertCoolingTimeTable()->empty());
    unit().networkLoaded();
    EXPECT_TRUE(winLevel(1)) << "so the first check still passes";
}

TEST_F(LevelTest, LevelTextAndDurationOfALevelEnd) {
    start("");
    MIVOManager::levelStart(nullptr, "forest", 3, "u7");
    EXPECT_EQ(lastLevelReport(), "reporter,unity|game_level,forest|game_status,0|game_duration,0|game_user_level,u7");
    EXPECT_TRUE(reported("levelforest_enter"));
    m_clock->advance(1'500 * Mivo::platform::kTicksPerMillisecond + 9'999);  // truncated to whole milliseconds

    struct Case {
        std::optional<std::string> level;
        int levelNum;
        std::optional<std::string> duration;
        std::string report;  // the level report's parameters after "reporter,unity"
        std::string event;
        // The number the pacing sees, which is compared with the lowest level; it can differ from
        // the level text in the report.
        int pacingLevel;
    };
    // Starts are kept by level text. The level started was forest with number 3, so the rows that
    // fall back to the last number report level 3, find no start under that text and give 0 as
    // duration. The second row passes 9, which changes only the pacing level.
    const std::vector<Case> cases = {
        {"forest", 3, std::nullopt, "|game_level,forest|game_status,1|game_duration,1500|game_user_level,u7",
         "levelforest_success", 3},
        // Measured again from the same start: the entry stays.
        {"forest", 9, std::nullopt, "|game_level,forest|game_status,1|game_duration,1500|game_user_level,u7",
         "levelforest_success", 9},
        // A negative number: the level last started, text and number together.
        {"forest", -1, std::nullopt, "|game_level,3|game_status,1|game_duration,0|game_user_level,u7", "level3_success",
         3},
        // An absent level: the same, whatever levelNum says.
        {std::nullopt, 8, std::nullopt, "|game_level,3|game_status,1|game_duration,0|game_user_level,u7",
         "level3_success", 3},
        // A given duration goes unchanged.
        {"forest", 3, "42", "|game_level,forest|game_status,1|game_duration,42|game_user_level,u7",
         "levelforest_success", 3},
    };
    for (const auto& c : cases) {
        host().clear();
        log().clear();
        MIVOManager::levelSuccess(nullptr, c.level, c.levelNum, c.duration, "u7", true);
        EXPECT_EQ(lastLevelReport(), "reporter,unity" + c.report) << c.event;
        EXPECT_TRUE(reported(c.event)) << c.event;
        EXPECT_TRUE(log().containsFragment(" level " + std::to_string(c.pacingLevel) + " placement levelend_it"))
            << c.event;
    }
    EXPECT_TRUE(log().contains(kManagerTag + "levelsuccess level forest duration 42 ifShowAd True"));

    host().clear();
    MIVOManager::levelFailure(nullptr, "forest", 3, std::nullopt, "u7", false);
    EXPECT_TRUE(log().contains(kManagerTag + "levelfailure level forest duration 1500 ifShowAd False"));
    EXPECT_EQ(lastLevelReport(), "reporter,unity|game_level,forest|game_status,-1|game_duration,1500|game_user_level,u7");
    EXPECT_EQ(events(), (std::vector<std::string>{"um_plus_game_level", "levelforest_fail"}));

    // A level ended without a start reports 0; so does a clock that was set back.
    host().clear();
    MIVOManager::levelSuccess(nullptr, "desert", 1, std::nullopt, "u7", false);
    EXPECT_EQ(lastLevelReport(), "reporter,unity|game_level,desert|game_status,1|game_duration,0|game_user_level,u7");
    // Now 8.5 seconds before the recorded start: 1.5 seconds forward, then 10 back. The negative
    // difference is given as 0.
    m_clock->advance(-10 * kTicksPerSecond);
    EXPECT_EQ(Access::getLevelDuration("forest"), "0");
}

TEST_F(LevelTest, LevelStartPreloadsTheInterstitialOnlyWhenItIsNotLoaded) {
    start("");
    MIVOManager::levelStart(nullptr, "1", 1, "u");
    EXPECT_EQ(unit().loads, 1);
    EXPECT_EQ(Access::levelNum(), 1);
    unit().networkLoaded();
    host().clear();
    MIVOManager::levelStart(nullptr, "2", 2, "u");
    EXPECT_EQ(unit().loads, 1) << "already loaded";
    EXPECT_EQ(events(), (std::vector<std::string>{"um_plus_game_level", "level2_enter"}));
    EXPECT_TRUE(log().contains(kManagerTag + "levelstart level 2"));

    // Without a name the level is known by its number, so its end finds the start.
    MIVOManager::levelStart(nullptr, std::nullopt, 5, "u");
    EXPECT_TRUE(reported("level5_enter"));
    m_clock->advance(2 * kTicksPerSecond);
    // Neither a text nor a usable number is given, so the level last started is used. Its start
    // was kept under the text 5, so it is found and 2 seconds give 2000.
    MIVOManager::levelSuccess(nullptr, std::nullopt, -1, std::nullopt, "u", false);
    EXPECT_TRUE(log().contains(kManagerTag + "levelsuccess level 5 duration 2000 ifShowAd False"));
}

TEST_F(LevelTest, PacingValuesThatAreNotIntegersCountAsZeroWithALine) {
    start(R"("advertparam_a":"3", "advertparam_b":" -2 ", "advertparam_c":"+4", "advertparam_d":7,
             "advertparam_e":"3.5", "advertparam_f":2.0, "advertparam_g":null, "advertparam_h":{"x":1},
             "advertparam_i":[1], "advertparam_j":true, "advertparam_k":"abc", "advertparam_l":4294967296,
             "advertparam_m":"", "advertParam_case":5, "other":"x")");
    const std::vector<std::pair<std::string, int>> good = {{"a", 3}, {"b", -2}, {"c", 4}, {"d", 7}};
    for (const auto& [name, value] : good) EXPECT_EQ(Access::getAdvertIntParam("advertparam_" + name), value) << name;
    // A number must be written as an integer, so 2.0 is refused although its value is whole.
    // 4294967296 is 2 to the power of 32 and does not fit a 32-bit int; cutting it to 32 bits
    // would also give 0, so only the log line proves the refusal.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"e", "the text \"3.5\""}, {"f", "the number 2.0"}, {"g", "null"},          {"h", "an object"},
        {"i", "an array"},         {"j", "true"},           {"k", "the text \"abc\""}, {"l", "the number 4294967296"},
        {"m", "the text \"\""}};
    for (const auto& [name, what] : bad) {
        EXPECT_EQ(Access::getAdvertIntParam("advertparam_" + name), 0) << name;
        EXPECT_EQ(log().count(kManagerTag + "readAdvertParam advertparam_" + name + " is " + what +
                              ", not an integer: counts as 0"),
                  1u)
            << "named once, when collected: " << name;
    }
    EXPECT_FALSE(Access::advertParam()->contains("advertParam_case")) << "the prefix is case-sensitive";
    EXPECT_FALSE(Access::advertParam()->contains("other"));
    EXPECT_EQ(Access::getAdvertIntParam("advertparam_missing"), 0);

    // Collected once per run: a configuration read later changes nothing.
    ASSERT_TRUE(Access::readGbConfig(R"({"advertparam_a":9})"));
    // The table was filled before this configuration was read, so 3 stays although the
    // configuration in use now says 9.
    EXPECT_EQ(Access::getAdvertIntParam("advertparam_a"), 3);
}

TEST_F(LevelTest, AFaultyPacingValueLeavesThePlacementUnpaced) {
    start(R"("advertparam_levelend_it_lowerlevel":"three","advertparam_levelend_it_levelinterval":[2])");
    unit().networkLoaded();
    // Both faulty values count as 0: level 0 is not below the lowest level 0, and the show stores
    // an interval of 0, which makes the next end try again.
    EXPECT_TRUE(winLevel(0));
    EXPECT_TRUE(winLevel(1));
    EXPECT_EQ(countdown(), 0);
    EXPECT_EQ(log().count(kManagerTag + "readAdvertParam advertparam_levelend_it_lowerlevel is the text \"three\", "
                                        "not an integer: counts as 0"),
              1u);
}

TEST_F(LevelTest, BeforeInitEachOperationSaysSoAndLeavesEverythingAsItWas) {
    // The file is in place before the calls, yet none of them may read it: the configuration waits
    // for init.
    writeAsset("gbcfg.json", R"({"advertparam_levelend_it_lowerlevel":3})");
    MIVOManager::levelStart(nullptr, "forest", 1, "u");
    MIVOManager::levelSuccess(nullptr, "forest", 1, std::nullopt, "u", true);
    MIVOManager::levelFailure(nullptr, std::nullopt, 2, std::nullopt, "u", true);
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertmentByParam("levelend_it", nullptr, 4));
    MIVOManager::setAdvertShowCoolingTime("levelend_it");
    const std::string tail = " before MIVOManager init, the SDK is not started";
    EXPECT_EQ(log().lines(), (std::vector<std::string>{
                                 kManagerTag + "levelStart level forest" + tail,
                                 kManagerTag + "levelSuccess level forest" + tail,
                                 kManagerTag + "levelFailure level 2" + tail,
                                 kManagerTag + "showOrLoadAdvertmentByParam placement levelend_it" + tail,
                                 kManagerTag + "setAdvertShowCoolingTime placement levelend_it" + tail,
                             }));
    for (const auto& line : log().lines()) EXPECT_TRUE(log().contains(LogLevel::Error, line));
    EXPECT_TRUE(hostCalls().empty()) << "nothing reported";
    EXPECT_EQ(countdown(), -1);
    // The table is collected once per run. If an early call had filled it, it would hold no
    // parameters, and the lowest level 3 checked at the end would not be honoured.
    EXPECT_FALSE(Access::advertParam().has_value()) << "the parameters wait for the configuration";
    EXPECT_EQ(Access::levelNum(), 0);

    // After init the configuration's parameters pace as usual.
    Access::setControllerMaker(&FakeController::make);
    Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
    // Written here because start() would replace the gbcfg.json above and lose its lowest level.
    writeAsset("adcfg.json", R"({"vendorList":[{"name":"Unity","appid":"1","notinit":true}],"placeList":[
        {"name":"levelend_it","type":"Interstitial","launchTime":0,"show":true,
         "adList":[{"source":"Unity","adid":"video","loadSecond":0,"showTimes":0}]}]})");
    ASSERT_TRUE(MIVOManager::init());
    unit().networkLoaded();
    EXPECT_FALSE(winLevel(2));
    EXPECT_TRUE(winLevel(3));
}

// After shutdown the level calls say the SDK was stopped, not that it never started.
TEST_F(LevelTest, AfterShutdownEachOperationSaysTheSdkIsStopped) {
    start("");
    MIVOManager::shutdown();
    log().clear();
    host().clear();
    MIVOManager::levelStart(nullptr, "forest", 1, "u");
    MIVOManager::levelSuccess(nullptr, "forest", 1, std::nullopt, "u", true);
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertmentByParam("levelend_it", nullptr, 4));
    const std::string tail = " after MIVOManager shutdown, the SDK is stopped";
    EXPECT_EQ(log().lines(), (std::vector<std::string>{
                                 kManagerTag + "levelStart level forest" + tail,
                                 kManagerTag + "levelSuccess level forest" + tail,
                                 kManagerTag + "showOrLoadAdvertmentByParam placement levelend_it" + tail,
                             }));
    EXPECT_TRUE(hostCalls().empty()) << "nothing reported";
}

TEST_F(LevelTest, ALevelEndForAPlacementTheConfigurationLacksIsNotTriggered) {
    start("");
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertmentByParam("nothing", nullptr, 1));
    // One call looks the placement up twice, and each miss writes a line.
    EXPECT_EQ(log().count(kManagerTag + "can not find placement name nothing"), 2u);
    // A placement that is not configured is paced like an ad that is not ready: the try fails and
    // the count falls from -1 to -2.
    EXPECT_EQ(MIVOUtil::getPreferenceInt("advertparam_nothing_levelinterval"), -2);
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertmentByParam(std::nullopt, nullptr, 1));
    EXPECT_TRUE(log().contains(kManagerTag + "showOrLoadAdvertmentByParam without placement"));
}

}  // namespace
