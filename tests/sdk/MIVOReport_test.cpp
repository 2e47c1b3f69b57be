#include "report/MIVOReport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOEventParams;
using Mivo::MIVOReport;
using Mivo::platform::LogLevel;
using Mivo::platform::host::HostCall;
using Mivo::platform::host::NullObject;
using Str = std::optional<std::string>;

using testsupport::kHostClass;

// The vendor is spelt out here instead of taken from VD_UMENG, so the expectation does not move
// along with the constant. The leading NullObject is part of the argument list, so a call without
// it compares unequal.
HostCall reportEventCall(const std::string& eventName, const std::string& param) {
    return HostCall{kHostClass, "reportEvent", {NullObject{}, Str("umeng"), Str(eventName), Str(param)}};
}

// Joined without quoting, as the real line is: event "x" with no set gives "MIVOMSG
// MIVOUnityReport reportEvent name x param reporter,unity".
std::string eventLine(const std::string& eventName, const std::string& param) {
    return "MIVOMSG MIVOUnityReport reportEvent name " + eventName + " param " + param;
}

class MIVOReportTest : public testsupport::ServicesFixture {
protected:
    // Compares the complete log, so an extra, missing or reordered line fails even when the wanted
    // ones are there. The level is checked entry by entry to name the offending line.
    void expectOnlyInfoLines(const std::vector<std::string>& lines) {
        EXPECT_EQ(log().lines(), lines);
        for (const auto& e : log().entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.line;
    }
};

TEST_F(MIVOReportTest, EveryReportSendsItsParameterTextAndLogsItByteForByte) {
    struct Case {
        std::string what;
        std::function<void()> report;
        std::string eventName;
        std::string param;
        std::string ownLine;  // the line a typed report writes before reportEvent's, if any
        // The keys whose values hold a separator: each is named in a warning line, in order.
        std::vector<std::string> warned = {};
    };
    const std::vector<Case> cases = {
        {"no set", [] { MIVOReport::reportEvent("x"); }, "x", "reporter,unity", ""},
        {"empty set", [] { MIVOReport::reportEvent("x", MIVOEventParams{}); }, "x", "reporter,unity", ""},
        {"order of adding, not of keys", [] { MIVOReport::reportEvent("x", MIVOEventParams{{"b", "2"}, {"a", "1"}}); },
         "x", "reporter,unity|b,2|a,1", ""},
        {"absent and empty values", [] { MIVOReport::reportEvent("x", MIVOEventParams{{"k", Str()}, {"v", ""}}); },
         "x", "reporter,unity|k,|v,", ""},
        {"separators inside keys and values are not escaped",
         [] { MIVOReport::reportEvent("ADSHOW_a|b_show", MIVOEventParams{{"a|b", "c,d|e"}, {"f,", "|"}}); },
         "ADSHOW_a|b_show", "reporter,unity|a|b,c,d|e|f,,|", "", {"a|b", "f,"}},
        {"Chinese text passes unchanged", [] { MIVOReport::reportEvent("关卡", MIVOEventParams{{"名字", "水树😀"}}); },
         "关卡", "reporter,unity|名字,水树😀", ""},

        {"reportLevel example", [] { MIVOReport::reportLevel("3", "1", "5230", "7"); }, "um_plus_game_level",
         "reporter,unity|game_level,3|game_status,1|game_duration,5230|game_user_level,7",
         "MIVOMSG MIVOUnityReport reportLevel level 3 status 1 duration 5230 user_level 7"},
        {"reportLevel with an absent user level",
         [] { MIVOReport::reportLevel("2", MIVOReport::LEVEL_STATUS_ENTER, "0", Str()); }, "um_plus_game_level",
         "reporter,unity|game_level,2|game_status,0|game_duration,0|game_user_level,",
         "MIVOMSG MIVOUnityReport reportLevel level 2 status 0 duration 0 user_level "},
        {"reportLevel all absent", [] { MIVOReport::reportLevel(Str(), Str(), Str(), Str()); }, "um_plus_game_level",
         "reporter,unity|game_level,|game_status,|game_duration,|game_user_level,",
         "MIVOMSG MIVOUnityReport reportLevel level  status  duration  user_level "},
        {"reportLevel lost, with separators",
         [] { MIVOReport::reportLevel("1|x", MIVOReport::LEVEL_STATUS_LOST, "-40", "a,b"); }, "um_plus_game_level",
         "reporter,unity|game_level,1|x|game_status,-1|game_duration,-40|game_user_level,a,b",
         "MIVOMSG MIVOUnityReport reportLevel level 1|x status -1 duration -40 user_level a,b",
         {"game_level", "game_user_level"}},

        {"reportPay example", [] { MIVOReport::reportPay(-5, 2, 0, "gem", 1, "4", "9"); }, "um_plus_game_pay",
         "reporter,unity|game_cash,-5|game_source,2|game_coin,0|game_item,gem|game_amount,1|game_level,4|"
         "game_user_level,9",
         ""},
        {"reportPay extremes and absent texts",
         [] { MIVOReport::reportPay(INT_MIN, INT_MAX, -1, Str(), -7, Str(), Str()); }, "um_plus_game_pay",
         "reporter,unity|game_cash,-2147483648|game_source,2147483647|game_coin,-1|game_item,|game_amount,-7|"
         "game_level,|game_user_level,",
         ""},

        {"reportBuy", [] { MIVOReport::reportBuy("sword", 3, "120", "4", "9"); }, "um_plus_game_buy",
         "reporter,unity|game_item,sword|game_amount,3|game_coin,120|game_level,4|game_user_level,9", ""},
        {"reportBuy absent, negative, separators", [] { MIVOReport::reportBuy(Str(), -2, Str(), "a,b", "c|d"); },
         "um_plus_game_buy", "reporter,unity|game_item,|game_amount,-2|game_coin,|game_level,a,b|game_user_level,c|d",
         "", {"game_level", "game_user_level"}},
        {"reportUse", [] { MIVOReport::reportUse("potion", 1, "0", "5", "2"); }, "um_plus_game_use",
         "reporter,unity|game_item,potion|game_amount,1|game_coin,0|game_level,5|game_user_level,2", ""},
        {"reportUse absent, negative, separators", [] { MIVOReport::reportUse("x|y", -1, "-3", Str(), Str()); },
         "um_plus_game_use", "reporter,unity|game_item,x|y|game_amount,-1|game_coin,-3|game_level,|game_user_level,",
         "", {"game_item"}},

        {"reportBouns example", [] { MIVOReport::reportBouns(MIVOReport::VIRCOIN_CHANNEL_REWARDVIDEO, 30, "4", "9"); },
         "um_plus_game_bonus", "reporter,unity|game_bonus_source,2|game_coin,30|game_level,4|game_user_level,9", ""},
        {"reportBouns negative, absent, separators", [] { MIVOReport::reportBouns(-1, -30, Str(), "x|y,z"); },
         "um_plus_game_bonus", "reporter,unity|game_bonus_source,-1|game_coin,-30|game_level,|game_user_level,x|y,z",
         "", {"game_user_level"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log().clear();
        host().clear();
        c.report();
        EXPECT_EQ(hostCalls(), std::vector<HostCall>{reportEventCall(c.eventName, c.param)});
        std::vector<std::string> lines;
        if (!c.ownLine.empty()) lines.push_back(c.ownLine);
        lines.push_back(eventLine(c.eventName, c.param));
        // The text goes unchanged; the game's developer is warned of each value the host
        // will split, by its key, after the event's line.
        const std::size_t infoLines = lines.size();
        for (const auto& key : c.warned)
            lines.push_back("MIVOMSG MIVOUnityReport reportEvent name " + c.eventName + " value of " + key +
                            " holds \"|\" or \",\", which the host reads as separators: sent unchanged");
        EXPECT_EQ(log().lines(), lines);
        const auto entries = log().entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].level, i < infoLines ? LogLevel::Info : LogLevel::Warning) << entries[i].line;
    }
}

// Expected values are literals because they travel as text to the host, where a changed spelling
// would count as another event or status. The level statuses are strings, as reportLevel takes
// them, while the reward channel is a number, as reportBouns takes it.
TEST_F(MIVOReportTest, ConstantsAsTheHostAndTheGamesKnowThem) {
    EXPECT_EQ(MIVOReport::VD_UMENG, "umeng");
    EXPECT_EQ(MIVOReport::EVENTNAME_STARTBUTTONDOWN, "StartButtonDown");
    EXPECT_EQ(MIVOReport::EVENTNAME_LEVELBUTTONDOWN, "LevelButtonDown");
    EXPECT_EQ(MIVOReport::EVENTNAME_ADEVENT, "ADEVENT");
    EXPECT_EQ(MIVOReport::EVENTNAME_ADSHOW, "ADSHOW");
    EXPECT_EQ(MIVOReport::LEVEL_STATUS_ENTER, "0");
    EXPECT_EQ(MIVOReport::LEVEL_STATUS_WIN, "1");
    EXPECT_EQ(MIVOReport::LEVEL_STATUS_LOST, "-1");
    EXPECT_EQ(MIVOReport::VIRCOIN_CHANNEL_REWARDVIDEO, 2);
}

// Covers what a report must leave alone, the caller's set, and what it keeps between calls, the
// handle of the host class.
TEST_F(MIVOReportTest, TheSetIsOnlyReadAndTheHostClassIsFoundOnce) {
    const MIVOEventParams set{{"ad-id", "b1"}, {"event-name", "load"}};
    const MIVOEventParams copy = set;
    MIVOReport::reportEvent("tag", set);
    // The same set again, this time through a pointer; both forms have to reach the host, hence
    // the two calls expected below.
    MIVOReport::reportEvent("tag", &set);
    EXPECT_EQ(set, copy);
    EXPECT_EQ(hostCalls().size(), 2u);
    // Two reports but one lookup. The count holds only if the test starts with no handle kept from
    // an earlier one.
    EXPECT_EQ(host().classesFound(), std::vector<std::string>{kHostClass}) << "one handle, kept";

    // The manager keeps a handle of its own.
    auto& manager = Mivo::MIVOManager::AJClass();
    // Equal addresses show that AJClass returns a reference to one lasting object, not a fresh
    // handle for each call.
    EXPECT_EQ(&manager, &Mivo::MIVOManager::AJClass());
    EXPECT_EQ(manager.name(), kHostClass);
    // The second entry is the manager's single lookup: calling AJClass twice added one, not two.
    EXPECT_EQ(host().classesFound(), (std::vector<std::string>{kHostClass, kHostClass}));
}

TEST_F(MIVOReportTest, RunCountIsAddedAfterTheCallersPairs) {
    // Called with a number, AppRunCount stores the count; called without one, it reads it back.
    Mivo::MIVOUtil::AppRunCount(3);  // the third start of the app
    MIVOReport::reportEventWithRunCount("start");
    EXPECT_EQ(hostCalls().back(), reportEventCall("start", "reporter,unity|RunCount,3"));

    // Not const, because the call appends RunCount to this very object. A caller that reuses the
    // set for a second report will therefore find the pair already in it.
    MIVOEventParams set{{"b", "2"}, {"a", Str()}};
    MIVOReport::reportEventWithRunCount("start", set);
    EXPECT_EQ(hostCalls().back(), reportEventCall("start", "reporter,unity|b,2|a,|RunCount,3"));
    EXPECT_EQ(set, (MIVOEventParams{{"b", "2"}, {"a", Str()}, {"RunCount", "3"}})) << "the caller's set itself";
    // The log was not cleared between the two reports, so both lines are expected, in the order of
    // the calls.
    expectOnlyInfoLines({eventLine("start", "reporter,unity|RunCount,3"),
                         eventLine("start", "reporter,unity|b,2|a,|RunCount,3")});

    log().clear();
    // Written straight to the preference so that the stored count is negative. It reads as 0,
    // which is why "RunCount,0" is sent and not -7.
    Mivo::MIVOUtil::setPreferenceInt("appruncount", -7);
    // A null set is accepted and behaves like no set: the run count becomes the sole pair.
    MIVOReport::reportEventWithRunCount("start", nullptr);
    EXPECT_EQ(hostCalls().back(), reportEventCall("start", "reporter,unity|RunCount,0"));
}

TEST_F(MIVOReportTest, ASetThatHoldsRunCountIsSentAsTheCallerBuiltIt) {
    Mivo::MIVOUtil::AppRunCount(3);
    MIVOEventParams set{{"RunCount", "9"}, {"b", "2"}};
    const MIVOEventParams before = set;
    MIVOReport::reportEventWithRunCount("x", set);
    EXPECT_EQ(set, before) << "never replaced, never doubled";
    EXPECT_EQ(hostCalls(), std::vector<HostCall>{reportEventCall("x", "reporter,unity|RunCount,9|b,2")});
    EXPECT_EQ(log().entries(),
              (std::vector<Mivo::platform::CaptureLogSink::Entry>{
                  {LogLevel::Error,
                   "MIVOMSG MIVOUnityReport reportEventWithRunCount name x param already holds RunCount 9, run count 3 "
                   "not added"},
                  {LogLevel::Info, eventLine("x", "reporter,unity|RunCount,9|b,2")}}));

    log().clear();
    MIVOEventParams absentValue{{"RunCount", Str()}};
    MIVOReport::reportEventWithRunCount("y", &absentValue);
    EXPECT_EQ(hostCalls().back(), reportEventCall("y", "reporter,unity|RunCount,"));
    EXPECT_TRUE(log().contains(LogLevel::Error,
                               "MIVOMSG MIVOUnityReport reportEventWithRunCount name y param already holds RunCount , "
                               "run count 3 not added"));
}

}  // namespace
