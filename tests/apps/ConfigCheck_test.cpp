/*
 * Pins down what the console's configuration check reports and which exit status it gives. Two
 * tests feed JSON text straight to the checkers and compare the findings, split by `texts` into
 * faults and warnings. The last one goes through runCheck with real files and looks at the status
 * and the printed output. The messages are compared word for word, so a change of wording in the
 * checker has to be made here too.
 */
#include "apps/mivo-console/ConfigCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sdk/testing/ResetProcessState.h"
#include "tests/support/TempDir.h"

namespace {

using console::CheckFinding;

// Picks the messages of one severity and keeps their order, so the comparisons below also fix the
// order in which the checker reports.
std::vector<std::string> texts(const std::vector<CheckFinding>& findings, bool faults) {
    std::vector<std::string> out;
    for (const auto& f : findings)
        if (f.fault == faults) out.push_back(f.text);
    return out;
}

// One of each fault and each silent fallback, every one named with its path.
TEST(ConfigCheckTest, NamesEveryFaultAndFallbackWithItsPath) {
    // Indexes in the expected paths count from 0. The name \"units\" stands at places 2 and 3 on
    // purpose, to provoke the repeat, and place 4 has no name at all.
    const std::string ad = R"({
      "vendorList": [
        { "name": "Unity", "appid": "1" },
        { "name": "vivo", "appid": "v" },
        { "name": "TopOn", "appid": "no-key" },
        { "name": "Admob", "appid": "a", "notinit": "later" }
      ],
      "placeList": [
        { "name": "typo", "type": "interstitial", "playModel": "rotate", "launchTime": 0, "show": true },
        { "name": "noads", "type": "Interstitial", "launchTime": 3, "show": true },
        { "name": "units", "type": "RewardVideo", "launchTime": 0, "show": true, "adList": [
            { "source": "Admob", "adid": "x", "loadSecond": 0, "showTimes": 0 },
            { "source": "GDT", "adid": "g", "loadSecond": 0, "showTimes": 0 },
            { "source": "Unity", "adid": "u", "loadSecond": 3600, "showTimes": "one" } ] },
        { "name": "units", "type": "Banner", "launchTime": 0, "show": true },
        { "type": "Banner" },
        { "name": "bad", "launchTime": 0.5, "show": true }
      ]
    })";
    const auto findings = console::checkAdConfig("adcfg.json", ad);
    // Faults are values of the wrong JSON type. 0.5 is a number and still a fault, because a
    // launch time must be an integer.
    EXPECT_EQ(texts(findings, true), (std::vector<std::string>{
                                         "vendorList[3] \"notinit\" is the text \"later\", not a boolean",
                                         "placeList[2] adList[2] \"showTimes\" is the text \"one\", not an integer",
                                         "placeList[5] \"launchTime\" is the number 0.5, not an integer",
                                     }));
    // Warnings are values that parse but lead to a fallback or to an ad that never appears. 3600
    // tenths of a millisecond make 360.0 ms. GDT is refused because the vendor list names only
    // Unity, vivo, TopOn and Admob. Place 5 gives no type and falls back to Splash without a
    // warning about the type itself, while the misspelt type of place 0 gets one. Place 3 has no
    // ad list either, but only its repeated name is reported.
    EXPECT_EQ(texts(findings, false),
              (std::vector<std::string>{
                  "vendorList[1] \"vivo\" is registered but no controller serves it",
                  "vendorList[2] TopOn \"appid\" holds no \"|\" and app key: it is not started, its units are refused "
                  "as not registered",
                  "placeList[0] \"typo\" \"type\" \"interstitial\" is not a known type: served as Splash",
                  "placeList[0] \"typo\" \"playModel\" \"rotate\" is not a known play model: Priority",
                  "placeList[0] \"typo\" is of type Splash: no controller serves it",
                  "placeList[1] \"noads\" has no \"adList\": no controller serves it",
                  "placeList[1] \"noads\" \"launchTime\" 3: nothing loads or shows on the first run (it waits for run 3)",
                  "placeList[2] \"units\" adList[0] \"showTimes\" 0: its Admob RewardVideo is used up by its first show "
                  "and never loaded again, so later shows find nothing (\"showTimes\" 1 loads a new one after each show)",
                  "placeList[2] \"units\" adList[1] source \"GDT\" is not registered by the vendor list: no controller is made",
                  "placeList[2] \"units\" adList[2] \"loadSecond\" 3600 counts tenths of a millisecond: a loaded ad expires "
                  "after 360.0 ms",
                  "placeList[3] \"units\" repeats placeList[2]: its type, play model, launch time and show flag are "
                  "ignored, its units are added",
                  "placeList[4] has no \"name\": the place is skipped",
                  "placeList[5] \"bad\" is of type Splash: no controller serves it",
              }));
    // The checker does not open this file here; the name is just a label that each finding must
    // carry.
    for (const auto& f : findings) EXPECT_EQ(f.file, "adcfg.json");
}

TEST(ConfigCheckTest, GlobalConfigurationFaultsAndPacingValues) {
    // The text \"3\" is accepted as a pacing value because it reads as an integer, so it appears
    // in neither list. \"often\" does not, and is a warning with the value 0 rather than a fault.
    const auto findings = console::checkGbConfig(
        "gbcfg.json", R"({"debug":"maybe","advertparam_levelend_it_levelinterval":"3","advertparam_x":"often"})");
    EXPECT_EQ(texts(findings, true), std::vector<std::string>{"\"debug\" is the text \"maybe\", not a boolean"});
    EXPECT_EQ(texts(findings, false),
              (std::vector<std::string>{"\"channel\" is missing: the channel is absent",
                                        "\"advertparam_x\" is the text \"often\", not an integer: pacing counts it as 0"}));
    // With a root that is not an object there is nothing further to look up, so this one fault is
    // the whole list of faults.
    EXPECT_EQ(texts(console::checkGbConfig("g", "[1]"), true),
              std::vector<std::string>{"the configuration is not a JSON object but an array"});
}

// The status is 0 for a clean check, 1 when there are only warnings and 2 when there is a fault or
// the file cannot be read.
TEST(ConfigCheckTest, ExitStatusAndTheShippedDefaults) {
    // Starts from fresh process-wide SDK state, so that nothing left by an earlier test can colour
    // the results.
    Mivo::testing::resetProcessState();
    testsupport::TempDir dir;
    const auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before runCheck opens the file.
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    std::ostringstream out;
    const auto assets = std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets";
    // The shipped files must stay free of warnings as well as faults: a single warning would
    // already make this 1.
    EXPECT_EQ(console::runCheck(assets / "adcfg.json", assets / "gbcfg.json", out), 0) << out.str();
    EXPECT_EQ(out.str(), "check: 0 faults, 0 warnings\n");

    // Empties the collected output, so the next check is judged by its own lines only.
    out.str("");
    // The place has no type and so becomes a Splash that no controller serves: a warning but no
    // fault, hence 1.
    const auto warnOnly = write("warn.json", R"({"vendorList":[],"placeList":[{"name":"s","launchTime":0,"show":true}]})");
    EXPECT_EQ(console::runCheck(warnOnly, std::nullopt, out), 1);

    out.str("");
    // The appid has the two-part form with a bar, so it holds a key that could leak into the
    // output. The launch time given as text supplies the fault.
    const auto faulty = write("bad.json", R"({"vendorList":[{"name":"TopOn","appid":"id|s3cr3t-key"}],"placeList":[{"name":"p","launchTime":"x","show":true}]})");
    EXPECT_EQ(console::runCheck(faulty, std::nullopt, out), 2);
    EXPECT_NE(out.str().find("error " + faulty.string() + ": placeList[0] \"launchTime\" is the text \"x\""), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("s3cr3t-key"), std::string::npos) << "the app key never shows";
    EXPECT_EQ(console::runCheck(dir / "missing.json", std::nullopt, out), 2);
}

}  // namespace
