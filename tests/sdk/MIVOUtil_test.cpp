/*
 * Covers the small static helpers the rest of the SDK leans on: the log line, the stored
 * preferences, the text resources, the asset files and the filling of on-screen texts. The helpers
 * keep no objects of their own here: they work through the services the fixture puts in place, so
 * a test prepares a store or resource, calls the helper and reads back the captured log or value.
 * The rule checked most is what an absent value gives, which differs from helper to helper: -1, no
 * value, an empty text or the id itself.
 */
#include <mivo/MIVOUtil.h>

#include <gtest/gtest.h>

#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOUtil;
using Mivo::platform::LogLevel;

class MIVOUtilTest : public testsupport::ServicesFixture {};

TEST_F(MIVOUtilTest, LogLineAndLevelForEveryType) {
    // Numbers without a level of their own, such as 0, -1 and 99, still log, at Info. No type
    // drops the line.
    const std::vector<std::pair<int, LogLevel>> cases = {
        {MIVOUtil::LOG_TYPE_DEBUG, LogLevel::Info}, {MIVOUtil::LOG_TYPE_WARNING, LogLevel::Warning},
        {MIVOUtil::LOG_TYPE_ERROR, LogLevel::Error}, {MIVOUtil::LOG_TYPE_INFO, LogLevel::Info},
        {4, LogLevel::Info}, {0, LogLevel::Info}, {-1, LogLevel::Info}, {99, LogLevel::Info},
    };
    for (const auto& [type, level] : cases) {
        log().clear();
        MIVOUtil::MIVOLog(type, "AdvertPlacement adver", "load no controller  x");
        ASSERT_EQ(log().entries().size(), 1u) << type;
        EXPECT_EQ(log().entries()[0].level, level) << type;
        EXPECT_EQ(log().entries()[0].line, "MIVOMSG AdvertPlacement adver load no controller  x") << type;
    }
    log().clear();
    // Both separating blanks stay when the parts are empty, so the line ends in two spaces.
    MIVOUtil::MIVOLog(1, "", "");
    EXPECT_EQ(log().lines(), std::vector<std::string>{"MIVOMSG  "});
}

TEST_F(MIVOUtilTest, PreferencesAndTheirDefaults) {
    // An absent number reads as -1, so a stored -1 could not be told from nothing stored.
    EXPECT_EQ(MIVOUtil::getPreferenceInt("never"), -1);
    EXPECT_FALSE(MIVOUtil::getPreferenceString("never"));
    EXPECT_TRUE(MIVOUtil::isNullorEmptyString(MIVOUtil::getPreferenceString("never")));
    EXPECT_TRUE(MIVOUtil::isNullorEmptyString(std::string()));
    EXPECT_FALSE(MIVOUtil::isNullorEmptyString(std::string(" ")));

    MIVOUtil::setPreferenceInt("Level", 4);
    MIVOUtil::setPreferenceString(MIVOUtil::PREFERENCE_TAG_GBCONFIG, "{}");
    EXPECT_EQ(MIVOUtil::getPreferenceInt("Level"), 4);
    EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), "{}");
    MIVOUtil::setPreferenceString("empty", "");
    EXPECT_EQ(MIVOUtil::getPreferenceString("empty"), std::string()) << "stored empty is not absent";
    MIVOUtil::delPreference("Level");
    EXPECT_EQ(MIVOUtil::getPreferenceInt("Level"), -1);
}

TEST_F(MIVOUtilTest, RunCountReadsZeroForNothingOrNegative) {
    EXPECT_EQ(MIVOUtil::AppRunCount(), 0);
    // The negative value is read as 0 without being corrected in the store. Counting up therefore
    // starts from 0 and gives 1, not -6.
    MIVOUtil::setPreferenceInt("appruncount", -7);
    EXPECT_EQ(MIVOUtil::AppRunCount(), 0);
    EXPECT_EQ(MIVOUtil::getPreferenceInt("appruncount"), -7) << "not rewritten";
    MIVOUtil::AppRunCount(MIVOUtil::AppRunCount() + 1);
    EXPECT_EQ(MIVOUtil::AppRunCount(), 1);
    EXPECT_EQ(MIVOUtil::DeviceID(), "0123456789abcdef0123456789abcdef");
}

TEST_F(MIVOUtilTest, PreferencesSurviveARestartOfTheStore) {
    const auto file = m_dir / "data" / "settings.db";
    // Opening the same file again replaces the store in use, so what is read below must come from
    // the file and not from memory.
    services().settings = Mivo::platform::SettingsStore::open(file);
    MIVOUtil::setPreferenceInt("Level", 9);
    MIVOUtil::setPreferenceString("adconfig", "{\"a\":1}");
    MIVOUtil::delPreference("adconfig");
    services().settings = Mivo::platform::SettingsStore::open(file);  // as a new process would
    EXPECT_EQ(MIVOUtil::getPreferenceInt("Level"), 9);
    EXPECT_FALSE(MIVOUtil::getPreferenceString("adconfig")) << "a delete is durable like a write";
}

TEST_F(MIVOUtilTest, TextResourcesMissingOrEmptyLogAndReturnAbsent) {
    m_resources->set("localizations/string", "appname|A|B");
    m_resources->set("empty", "");
    EXPECT_EQ(MIVOUtil::getStringFromAssets("localizations/string"), "appname|A|B");
    EXPECT_TRUE(log().entries().empty());

    // A resource that exists but is empty is treated like a missing one: no value, and an error
    // line naming it.
    for (const std::string name : {"no/such/table", "empty"}) {
        log().clear();
        EXPECT_FALSE(MIVOUtil::getStringFromAssets(name));
        EXPECT_TRUE(log().contains(LogLevel::Error, "MIVOMSG MIVOUtil Read Local Config file failed, confirm Resources/" +
                                                         name + ".* is exist."))
            << name;
    }
}

TEST_F(MIVOUtilTest, AssetFilesAreReadWholeAndMissingOnesAreEmpty) {
    // Blank lines, a mixed \r\n and multi-byte characters show that the bytes come back as
    // written, with no line-end conversion.
    const std::string text = "{\n  \"appname\": \"口渴的小树\",\n\n  \"channel\": \"gp\"\r\n}\n";
    writeAsset("gbcfg.json", text);
    EXPECT_EQ(MIVOUtil::getStringFromStreamingAssets("gbcfg.json"), text);
    EXPECT_EQ(MIVOUtil::getStringFromStreamingAssets("adcfg.json"), "");
    EXPECT_EQ(MIVOUtil::getStringFromStreamingAssets(""), "") << "the folder itself is not a file";
    EXPECT_TRUE(log().entries().empty()) << "nothing is logged here";
}

TEST_F(MIVOUtilTest, SetStringFillsTextsInOrderAndShowsUnknownIds) {
    m_resources->set("localizations/string", "appname|Thirsty Tree|口渴的小树\nlevel|Level|关卡");
    // A null map is accepted and does nothing, not even log.
    MIVOUtil::setString(nullptr);
    EXPECT_TRUE(log().entries().empty());

    Mivo::platform::ui::Text title;
    Mivo::platform::ui::Text label;
    Mivo::platform::ui::Text unknown;
    // The map holds pointers to the texts, so they must live until setString returns. An id
    // without a row is shown as itself, which makes a missing entry visible on screen.
    const MIVOUtil::TextIdMap map = {{&title, "appname"}, {&label, "level"}, {&unknown, "nosuchid"}};
    MIVOUtil::setString(&map);
    EXPECT_EQ(title.text(), "Thirsty Tree");
    EXPECT_EQ(label.text(), "Level");
    EXPECT_EQ(unknown.text(), "nosuchid");
}

}  // namespace
