#include <mivo/MIVOLocalization.h>

#include <gtest/gtest.h>

#include "platform/core/EmbeddedResources.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOLocalization;
using platform::LogLevel;

const std::string kPrefix = "MIVOMSG MIVOLocalization adver ";

class MIVOLocalizationTest : public testsupport::ServicesFixture {
protected:
    void tables(const std::string& sdk, const std::string& game) {
        m_resources->set("localizations/mivostring", sdk);
        m_resources->set("localizations/string", game);
    }
};

TEST_F(MIVOLocalizationTest, CommentsBlanksAndLineEndings) {
    tables("# only comments\n\n   \n  # blanks before the hash\n\r\n",
           "a|A one|甲\r\n"
           "\t#tabbed|Tab|制表\n"
           "  b  |  B two  |  乙  \r\n"
           "trailing|T|\n"
           "bars||\n");
    EXPECT_EQ(MIVOLocalization::getString("a"), "A one") << "a CR LF line parses like a LF line";
    EXPECT_EQ(MIVOLocalization::getString("b"), "B two") << "blanks around cells never reach the display";
    EXPECT_EQ(MIVOLocalization::getString("#tabbed"), "Tab") << "a tab does not make a comment";
    EXPECT_TRUE(log().entries().empty());
    EXPECT_EQ(MIVOLocalization::getString("# blanks before the hash"), "# blanks before the hash");
    EXPECT_TRUE(log().contains(LogLevel::Error, kPrefix + "can not find this id # blanks before the hash"));
    EXPECT_EQ(MIVOLocalization::getString("bars"), "bars");
    EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "this language is empty bars"));
}

TEST_F(MIVOLocalizationTest, FallbacksOnAnEnglishDevice) {
    tables("", "appname\nblank| |中文\nbreak|one\\ntwo|一\\n二\nonly|English\n");
    EXPECT_EQ(MIVOLocalization::getString("appname"), "appname");
    EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "can not find this language appname"));
    EXPECT_EQ(MIVOLocalization::getString("blank"), "blank");
    EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "this language is empty blank"));
    EXPECT_EQ(MIVOLocalization::getString("break"), "one\ntwo");
    EXPECT_EQ(MIVOLocalization::getString("only"), "English");
    EXPECT_EQ(MIVOLocalization::getString("missing"), "missing");
    EXPECT_TRUE(log().contains(LogLevel::Error, kPrefix + "can not find this id missing"));
    // The missing SDK table was logged once, at the first lookup.
    EXPECT_EQ(log().count("MIVOMSG MIVOUtil Read Local Config file failed, confirm Resources/"
                          "localizations/mivostring.* is exist."),
              1u);
}

TEST_F(MIVOLocalizationTest, FallbacksOnAChineseDevice) {
    for (const std::string locale : {"zh_CN.UTF-8", "zh_TW", "zh"}) {
        SCOPED_TRACE(locale);
        Mivo::testing::resetProcessState();
        log().clear();
        setLanguage(locale);
        tables("", "title|Level|关卡\nnochinese|English only\nemptychinese|Eng\\nlish|  \nbreak|a|一\\n二\n");
        EXPECT_EQ(MIVOLocalization::getString("title"), "关卡");
        EXPECT_EQ(MIVOLocalization::getString("nochinese"), "English only");
        EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "can not find this language nochinese"));
        EXPECT_EQ(MIVOLocalization::getString("emptychinese"), "Eng\\nlish") << "a fallback keeps \\n as written";
        EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "this language is empty emptychinese"));
        EXPECT_EQ(MIVOLocalization::getString("break"), "一\n二");
    }
}

TEST_F(MIVOLocalizationTest, TheGameTableAndLaterLinesWin) {
    tables("shared|SDK|软件包\nsdkonly|From SDK|来自\n", "shared|Game|游戏\ntwice|first\ntwice|second\n");
    EXPECT_EQ(MIVOLocalization::getString("shared"), "Game");
    EXPECT_EQ(MIVOLocalization::getString("sdkonly"), "From SDK");
    EXPECT_EQ(MIVOLocalization::getString("twice"), "second");
}

TEST_F(MIVOLocalizationTest, TheLanguageIsChosenOnceAtTheFirstLookup) {
    tables("", "a|A|甲\n");
    EXPECT_EQ(MIVOLocalization::getString("a"), "A");
    setLanguage("zh_CN");
    EXPECT_EQ(MIVOLocalization::getString("a"), "A") << "takes effect at the next start";
}

// The shipped tables hold every id the screens look up, in both languages.
TEST_F(MIVOLocalizationTest, TheShippedTablesCoverEveryIdInBothLanguages) {
    services().resources = std::make_shared<platform::EmbeddedResources>(platform::embeddedResourceTable());
    const std::vector<std::string> ids = {"appname", "level", "comesoon", "title",
                                          "success", "fail",  "Privacy",  "Feedback"};
    std::map<std::string, std::string> english;
    for (const auto& id : ids) english[id] = MIVOLocalization::getString(id);
    Mivo::testing::resetProcessState();
    setLanguage("zh_CN.UTF-8");
    for (const auto& id : ids) {
        const std::string chinese = MIVOLocalization::getString(id);
        EXPECT_NE(chinese, id) << id;
        EXPECT_NE(chinese, english[id]) << id;
    }
    EXPECT_TRUE(log().entries().empty()) << "every id has a row with both texts";
    EXPECT_EQ(MIVOLocalization::getString("appname"), "口渴的小树");
}

}  // namespace
