/*
 * Feeds configuration texts to Access::readGbConfig and reads the result back through
 * MIVOManager's static getters and Access. An accepted JSON object replaces the configuration as a
 * whole, while the debug and local flags outlive a text that does not name them. A refused text
 * leaves the previous state in place. The getters are static and take no instance, so the tests
 * count on the fixture giving each one a fresh start.
 */
#include <gtest/gtest.h>

#include <mivo/MIVOManager.h>
#include "sdk/testing/Access.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::testing::Access;
using Mivo::platform::LogLevel;

using testsupport::kManagerTag;

class GlobalConfigTest : public testsupport::ServicesFixture {};

TEST_F(GlobalConfigTest, BeforeAnyConfigurationTheFieldsHoldTheirInitialValues) {
    // Comparing with a string fails for an absent value, so the channel is present and empty at
    // first, unlike the members below, which are absent.
    EXPECT_EQ(MIVOManager::channel(), std::string());
    EXPECT_FALSE(MIVOManager::ifDebug());
    EXPECT_FALSE(MIVOManager::ifLocal());
    EXPECT_FALSE(MIVOManager::getGBConfigString("base_application_id"));
    EXPECT_FALSE(MIVOManager::getGBConfigString("appname"));
}

TEST_F(GlobalConfigTest, ReadsTheMembersAndLogsTheText) {
    // debug is a text and uselocal a number here, so the flags must be read from more than JSON
    // booleans.
    const std::string text =
        R"({"appname":"Thirsty Tree","appdesc":"Water it","channel":7,"debug":"true","uselocal":1,)"
        R"("base_application_id":"com.example.other","advertparam_x":"3","flag":false,"nested":{"a":[1]},"nil":null})";
    EXPECT_TRUE(Access::readGbConfig(text));
    EXPECT_TRUE(log().contains(LogLevel::Info, kManagerTag + "read gbcfg " + text));
    EXPECT_EQ(Access::appname(), "Thirsty Tree");
    EXPECT_EQ(Access::appdesc(), "Water it");
    EXPECT_EQ(MIVOManager::channel(), "7") << "a number is read as its decimal text";
    EXPECT_TRUE(MIVOManager::ifDebug());
    EXPECT_TRUE(MIVOManager::ifLocal());
    EXPECT_EQ(MIVOManager::getGBConfigString("base_application_id"), "com.example.other");
    EXPECT_EQ(MIVOManager::getGBConfigString("advertparam_x"), "3");
    EXPECT_EQ(MIVOManager::getGBConfigString("flag"), "false");
    EXPECT_EQ(MIVOManager::getGBConfigString("nested"), R"({"a":[1]})");
    EXPECT_FALSE(MIVOManager::getGBConfigString("nil"));
    EXPECT_FALSE(MIVOManager::getGBConfigString("missing"));
}

TEST_F(GlobalConfigTest, MissingMembersClearTextsAndKeepFlags) {
    ASSERT_TRUE(Access::readGbConfig(R"({"channel":"gp","appname":"A","debug":true,"uselocal":true})"));
    ASSERT_TRUE(Access::readGbConfig(R"({"other":1})"));
    EXPECT_FALSE(MIVOManager::channel()) << "a missing channel is absent, not empty";
    EXPECT_FALSE(Access::appname());
    EXPECT_TRUE(MIVOManager::ifDebug()) << "a later configuration without debug keeps it";
    EXPECT_TRUE(MIVOManager::ifLocal());
    EXPECT_FALSE(MIVOManager::getGBConfigString("channel")) << "the new configuration is the one in use";

    ASSERT_TRUE(Access::readGbConfig(R"({"debug":false})"));
    EXPECT_FALSE(MIVOManager::ifDebug());
}

TEST_F(GlobalConfigTest, EmptyAndFaultyTextsChangeNothing) {
    ASSERT_TRUE(Access::readGbConfig(R"({"channel":"gp","debug":true})"));
    struct Case {
        std::optional<std::string> text;
        std::vector<std::string> errors;
    };
    // The n of "not json" could still begin null, so the fault is at column 2. [1,2] is valid JSON
    // but has no members to look up.
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {std::string(), {}},
        {std::string("not json"), {"read gbcfg refused: not valid JSON at line 1, column 2"}},
        {std::string("[1,2]"), {"read gbcfg refused: not a JSON object but an array"}},
    };
    for (const auto& c : cases) {
        log().clear();
        EXPECT_FALSE(Access::readGbConfig(c.text));
        EXPECT_TRUE(log().contains(LogLevel::Info, kManagerTag + "read gbcfg " + c.text.value_or("")));
        for (const auto& e : c.errors) EXPECT_TRUE(log().contains(LogLevel::Error, kManagerTag + e)) << e;
        // Counts the whole log: the Info line written for each text, the absent one included, plus
        // the expected errors, so 1 for an empty text and 2 for a refused one.
        EXPECT_EQ(log().entries().size(), 1 + c.errors.size());
        EXPECT_EQ(MIVOManager::channel(), "gp");
        EXPECT_TRUE(MIVOManager::ifDebug());
        EXPECT_EQ(MIVOManager::getGBConfigString("channel"), "gp");
    }
}

}  // namespace
