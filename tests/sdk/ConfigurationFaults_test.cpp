/*
 * Starts the SDK on faulty configuration texts and checks which text is used, which errors are
 * logged and what still works. Each case runs through start(), which resets the process state,
 * puts the stored copy and both assets in place, clears the log and then calls init. The tests
 * then compare the channel, the registry and the placement with what the case expects, and
 * errors() picks the lines of one log tag. A service setting such as the size bound has to be set
 * before start(), because the texts are read during init.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <mivo/platform/core/SettingsStore.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include "sdk/testing/Access.h"
#include "sdk/testing/ResetProcessState.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"

namespace {

using Mivo::MIVOManager;
using Mivo::MIVOUtil;
using Mivo::advertisement::AdvertManager;
using Mivo::platform::LogLevel;
using testsupport::kAdvertManagerTag;
using testsupport::kManagerTag;

class ConfigurationFaultsTest : public testsupport::ServicesFixture {
protected:
    // A fresh process on this stored copy and asset, started.
    void start(const std::optional<std::string>& stored, const std::string& asset,
               const std::string& adAsset = kAds) {
        // The reset comes first so that the steps after it act on the fresh state. Wiring,
        // preferences and assets all have to be in place before init reads them.
        Mivo::testing::resetProcessState();
        Mivo::testing::Access::setControllerMaker(&testsupport::FakeController::make);
        // A new store for each start: a case with nothing stored would otherwise find the
        // "gbconfig" of the case before it.
        services().settings = Mivo::platform::SettingsStore::inMemory();
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
        if (stored) MIVOUtil::setPreferenceString("gbconfig", *stored);
        writeAsset("gbcfg.json", asset);
        writeAsset("adcfg.json", adAsset);
        // Cleared right before init, so the lines compared later come from the start alone.
        log().clear();
        // A failed ASSERT returns from this helper only, not from the test that called it. Init is
        // expected to succeed on faulty texts too, even when no global configuration could be
        // read.
        ASSERT_TRUE(MIVOManager::init());
    }
    // Keeps error lines that begin with the tag and cuts the tag off. rfind(tag, 0) can match at
    // position 0 only, so a tag further inside a line does not count.
    std::vector<std::string> errors(const std::string& tag) const {
        std::vector<std::string> out;
        for (const auto& e : m_log->entries())
            if (e.level == LogLevel::Error && e.line.rfind(tag, 0) == 0) out.push_back(e.line.substr(tag.size()));
        return out;
    }

    // A valid advert configuration with nothing in it. At 32 bytes it also stays under the bound
    // of 100 used below, so it adds no error of its own.
    static inline const std::string kAds = R"({"vendorList":[],"placeList":[]})";
};

// Builds a global configuration by plain joining, with no escaping. The text in more goes before
// the closing brace, so it must start with a comma: gb("b") gives
// {"channel":"b","appname":"Thirsty Tree"}.
std::string gb(const std::string& channel, const std::string& more = "") {
    return R"({"channel":")" + channel + R"(","appname":"Thirsty Tree")" + more + "}";
}

// Which global configuration a start uses, and what of it, when a text is faulty: a
// member of the wrong kind is named and read as absent, a text that is not a JSON object
// (or is over the size bound) gives way to the other one.
TEST_F(ConfigurationFaultsTest, GlobalConfigurationsAtStart) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::string asset;
        // No value means a configuration was read but holds no usable channel; an empty text means
        // no configuration was read at all.
        std::optional<std::string> channel;  // the channel in use after the start
        // Compared as a whole list, so an additional line or another order fails the case.
        std::vector<std::string> errors;
        std::optional<std::string> pacing = std::nullopt;  // the pacing parameter read back
    };
    // One member of the wrong kind next to a sound one. The number 2 read back as the text "2"
    // shows that the bad member does not take the rest down with it.
    const std::string mistyped = R"(,"uselocal":"1","advertparam_levelend_it_levelinterval":2)";
    // The cases differ in which text is sound. Stored a against asset b ends on b because the
    // channels differ; the cut-off asset offers no channel to compare, so a stays in use.
    const std::vector<Case> cases = {
        {"an asset with a mistyped member: the rest is used", std::nullopt, gb("gp", mistyped), "gp",
         {R"(read gbcfg "uselocal" is the text "1", not a boolean: read as absent)"}, "2"},
        {"a mistyped channel reads as no channel", std::nullopt, R"({"channel":["gp"],"appname":"A"})", std::nullopt,
         {R"(read gbcfg "channel" is an array, not a text: read as absent)"}},
        {"stored a, asset b with a mistyped member: the asset, by the channel rule", gb("a"), gb("b", mistyped), "b",
         {"Init with diff channel local a assets b",
          R"(read gbcfg "uselocal" is the text "1", not a boolean: read as absent)"},
         "2"},
        {"stored a, an asset that is not a JSON object: the stored copy, no channel to compare", gb("a"),
         R"({"channel":"b",)", "a", {"Init with an asset gbcfg.json that is not a JSON object, use the stored gbconfig"}},
        {"a stored copy that is not a JSON object: the asset", std::string("[1]"), gb("b"), "b",
         {"Init with a stored gbconfig that is not a JSON object, use assets"}},
        {"an asset that is not a JSON object and nothing stored: refused whole", std::nullopt, "{nope", "",
         {"read gbcfg refused: not valid JSON at line 1, column 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.stored, c.asset);
        EXPECT_EQ(MIVOManager::channel(), c.channel);
        EXPECT_EQ(errors(kManagerTag), c.errors);
        EXPECT_EQ(MIVOManager::getGBConfigString("advertparam_levelend_it_levelinterval"), c.pacing);
        // With nothing stored this also checks that init does not save the asset as the stored
        // copy.
        EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), c.stored) << "a start never changes the stored copy";
    }
}

TEST_F(ConfigurationFaultsTest, TextsOverTheSizeBoundAreRefusedBeforeTheyAreRead) {
    services().config.set("config_max_bytes", "100");
    // The padding brings this text to 251 bytes, while gb("gp") has 41, so with a bound of 100
    // only the padded text is refused.
    const std::string big = gb("big", R"(,"pad":")" + std::string(200, 'x') + "\"");
    const std::string size = std::to_string(big.size());

    start(big, gb("gp"));
    EXPECT_EQ(MIVOManager::channel(), "gp") << "a stored copy over the bound gives way to the asset";
    EXPECT_EQ(errors(kManagerTag),
              std::vector<std::string>{"stored gbconfig refused: " + size + " bytes, more than the limit of 100"});

    // Both assets are too large and nothing is stored. The refused global text is then treated
    // like a missing one, hence the second line, and each asset is reported under the tag of its
    // own reader.
    start(std::nullopt, big, big);
    EXPECT_EQ(MIVOManager::channel(), "") << "nothing read";
    EXPECT_EQ(errors(kManagerTag), (std::vector<std::string>{"gbcfg.json refused: " + size +
                                                                 " bytes, more than the limit of 100",
                                                             "Can not find gbcfg.json"}));
    EXPECT_EQ(errors(kAdvertManagerTag),
              std::vector<std::string>{"adcfg.json refused: " + size + " bytes, more than the limit of 100"});
    // The padding is a run of 200 x, so any piece of the refused text in a log line would show up
    // here.
    EXPECT_FALSE(log().containsFragment("xxxxxxxxxx")) << "never logged";
}

// A bound that is not one keeps the default, said once however often it is read.
TEST_F(ConfigurationFaultsTest, ASizeBoundThatIsNotANumberKeepsTheDefaultWithALine) {
    // Well below the default of 1048576 bytes but above anything these bad bounds could be
    // mistaken for, such as 1MB read as 1. A refusal would mean the bad bound was used.
    const std::string padded = gb("padded", R"(,"pad":")" + std::string(200, 'x') + "\"");
    for (const std::string bound : {"0", "-5", "1MB"}) {
        SCOPED_TRACE(bound);
        services().config.set("config_max_bytes", bound);
        start(padded, gb("gp"));
        // The list is not expected to be empty: the stored channel and the asset's differ, which
        // is logged as an error of its own. Only a refusal counts as a failure.
        for (const auto& e : errors(kManagerTag)) EXPECT_EQ(e.find("refused"), std::string::npos) << e;
        EXPECT_EQ(log().count("setting config_max_bytes=" + bound + " is not a whole number from 1 to " +
                              std::to_string(SIZE_MAX) + "; 1048576 is used"),
                  1u);
    }
}

// Vendors that cannot be used are left out alone: the other vendors and the placements
// of the configuration are applied.
TEST_F(ConfigurationFaultsTest, VendorsThatCannotBeUsedAndTheRestOfTheConfiguration) {
    // One placement with a unit from each vendor, so the controller count tells whether the TopOn
    // unit was left out (1) or kept (2).
    const std::string place =
        R"({"name":"levelend_it","type":"Interstitial","launchTime":0,"show":true,"adList":[
            {"source":"TopOn","adid":"t","loadSecond":0,"showTimes":0},
            {"source":"Unity","adid":"v","loadSecond":0,"showTimes":0}]})";
    struct Case {
        const char* what;
        std::string vendors;
        std::size_t controllers;
        std::vector<std::string> managerErrors;
        // No value both when the vendor was not registered and when it was registered without an
        // app id; the error list tells the two apart.
        std::optional<std::string> topOn;  // TopOn's app id in the registry
    };
    const std::vector<Case> cases = {
        {"a TopOn app id without \"|\" and key", R"([{"name":"TopOn","appid":"onlyid"},{"name":"Unity","appid":"9"}])", 1,
         {R"(initVendor TopOn appid onlyid holds no "|" and app key: not started, not registered)"}, std::nullopt},
        {"a TopOn vendor without \"appid\"", R"([{"name":"TopOn"},{"name":"Unity","appid":"9"}])", 1,
         {R"(initVendor TopOn appid  holds no "|" and app key: not started, not registered)"}, std::nullopt},
        {"a vendor not to be started, without \"appid\": registered with no value",
         R"([{"name":"TopOn","notinit":true},{"name":"Unity","appid":"9"}])", 1, {}, std::nullopt},
        {"both sound", R"([{"name":"TopOn","appid":"a5f1|k"},{"name":"Unity","appid":"9"}])", 2, {}, "a5f1|k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(std::nullopt, gb("gp"), R"({"vendorList":)" + c.vendors + R"(,"placeList":[)" + place + "]}");
        // Fetched again after each start, since the reset in start() ends the previous run.
        AdvertManager& m = *AdvertManager::Instance();
        auto placement = m.getPlacement(std::string("levelend_it"));
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->controllerCount(), c.controllers);
        EXPECT_EQ(errors(kAdvertManagerTag), c.managerErrors);
        EXPECT_EQ(m.getAppId(std::string("TopOn")), c.topOn);
        EXPECT_EQ(m.getAppId(std::string("Unity")), "9");
        // The line is expected exactly when one of the two units got no controller. That includes
        // the "notinit" vendor, for which the manager itself logs no error.
        EXPECT_EQ(log().contains(LogLevel::Error, testsupport::kPlacementTag + "addAdvertController not init"),
                  c.controllers == 1);
    }
}

}  // namespace
