/*
 * Checks how a text id becomes the text shown: tables of rows "id|English|Chinese" are read from
 * the resources, and a lookup picks the cell of the device's language or falls back. A missing or
 * empty Chinese cell gives the English one, and an empty English cell or an unknown id gives the
 * id itself. Tables and language are settled at the first lookup, so a test sets them before it
 * and resets the process state to try others. Many tests also compare the log, where each fallback
 * is named.
 */
#include <mivo/MIVOLocalization.h>

#include <gtest/gtest.h>

#include <mivo/platform/core/EmbeddedResources.h>
#include "sdk/testing/ResetProcessState.h"
#include "tests/support/TestServices.h"
#include <mivo/JsonField.h>

namespace {

using Mivo::MIVOLocalization;
using Mivo::Json;
using Mivo::platform::LogLevel;

const std::string kPrefix = "MIVOMSG MIVOLocalization adver ";

class MIVOLocalizationTest : public testsupport::ServicesFixture {
protected:
    // Takes the SDK's table first and the game's second. An empty text counts as a table that
    // could not be read and is logged, which matters to tests that expect a silent log.
    void tables(const std::string& sdk, const std::string& game) {
        m_resources->set("localizations/mivostring", sdk);
        m_resources->set("localizations/string", game);
    }
};

TEST_F(MIVOLocalizationTest, CommentsBlanksAndLineEndings) {
    // The SDK table holds comments and blank lines instead of being empty, because an empty one
    // would log a line and the check for a silent log below would fail.
    tables("# only comments\n\n   \n  # blanks before the hash\n\r\n",
           "a|A one|甲\r\n"
           "\t#tabbed|Tab|制表\n"
           "  b  |  B two  |  乙  \r\n"
           "trailing|T|\n"
           "bars||\n");
    EXPECT_EQ(MIVOLocalization::getString("a"), "A one") << "a CR LF line parses like a LF line";
    EXPECT_EQ(MIVOLocalization::getString("b"), "B two") << "blanks around cells never reach the display";
    // The tab is stripped from the id, yet the row counts as data. Spaces before the hash, as in
    // the SDK table above, do make a comment.
    EXPECT_EQ(MIVOLocalization::getString("#tabbed"), "Tab") << "a tab does not make a comment";
    EXPECT_TRUE(log().entries().empty());
    EXPECT_EQ(MIVOLocalization::getString("# blanks before the hash"), "# blanks before the hash");
    EXPECT_TRUE(log().contains(LogLevel::Error, kPrefix + "can not find this id # blanks before the hash"));
    // The row exists but its English cell is empty, so the id is shown and the line is Info; an id
    // with no row at all is an Error.
    EXPECT_EQ(MIVOLocalization::getString("bars"), "bars");
    EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "this language is empty bars"));
}

// Any white space is white space: a cell of an ideographic or no-break space alone is
// empty and falls back; such spaces around an id or a text never reach the display.
TEST_F(MIVOLocalizationTest, UnicodeWhiteSpaceIsStrippedWhereWhiteSpaceIs) {
    struct Case {
        const char* what;
        std::string line;   // a row of id "x"
        std::string shown;  // on a Chinese device
    };
    const std::vector<Case> cases = {
        {"an ideographic space alone", "x|English|\u3000", "English"},
        {"a no-break space alone", "x|English|\u00a0", "English"},
        {"every kind at once", "x|English|\u1680\u2000\u2005\u200a\u2028\u2029\u202f\u205f\u3000\u00a0\u0085",
         "English"},
        {"around the text", "x|E|\u3000\u4e2d\u6587\u00a0", "\u4e2d\u6587"},
        {"around the id", "\u3000x\u2003|E|\u4e2d", "\u4e2d"},
        {"inside the text it stays", "x|E|\u4e2d\u3000\u6587", "\u4e2d\u3000\u6587"},
        {"a zero-width space is no white space", "x|E|\u200b", "\u200b"},
        {"the English cell falls back to the id", "x|\u3000|\u3000", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The language is fixed at the first lookup, so each case needs the reset before
        // setLanguage can take effect.
        Mivo::testing::resetProcessState();
        setLanguage("zh_CN.UTF-8");
        // Row and expected text are both read as JSON texts, so a case must not hold a bare quote,
        // and a backslash in it would start an escape.
        tables("", Json::parse('"' + c.line + '"').get<std::string>() + "\n");
        EXPECT_EQ(MIVOLocalization::getString("x"), Json::parse('"' + c.shown + '"').get<std::string>());
    }
}

TEST_F(MIVOLocalizationTest, ATableThatIsNotUtf8IsNamedOnceWithItsLine) {
    tables("ok|fine\n", "a|A\nb|\xff\xfe bad\nc|\xc0\xaf overlong\nd|\xe4\xb8\xad\n");
    EXPECT_EQ(MIVOLocalization::getString("d"), "\xe4\xb8\xad");
    EXPECT_TRUE(log().contains(LogLevel::Warning, kPrefix + "localizations/string is not valid UTF-8 at line 2"));
    EXPECT_EQ(log().entries().size(), 1u) << "one line for the table, none for the sound one";
    EXPECT_EQ(MIVOLocalization::getString("b"), "\xff\xfe bad") << "the line is still read";
}

TEST_F(MIVOLocalizationTest, FallbacksOnAnEnglishDevice) {
    // One row for each way a lookup can go: no cells, a blank English cell, a written \n that
    // becomes a line break, and a row without Chinese, which does not matter on an English device.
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
    // With region and encoding, with another region, and the bare language code: all three have to
    // select the Chinese cells.
    for (const std::string locale : {"zh_CN.UTF-8", "zh_TW", "zh"}) {
        SCOPED_TRACE(locale);
        Mivo::testing::resetProcessState();
        // Each locale logs the same lines, so without clearing, a line left by the first would
        // satisfy the checks of the next.
        log().clear();
        setLanguage(locale);
        tables("", "title|Level|关卡\nnochinese|English only\nemptychinese|Eng\\nlish|  \nbreak|a|一\\n二\n");
        EXPECT_EQ(MIVOLocalization::getString("title"), "关卡");
        EXPECT_EQ(MIVOLocalization::getString("nochinese"), "English only");
        EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "can not find this language nochinese"));
        // Only a cell of the device's own language has its written \n turned into a line break, as
        // the lookup of "break" shows.
        EXPECT_EQ(MIVOLocalization::getString("emptychinese"), "Eng\\nlish") << "a fallback keeps \\n as written";
        EXPECT_TRUE(log().contains(LogLevel::Info, kPrefix + "this language is empty emptychinese"));
        EXPECT_EQ(MIVOLocalization::getString("break"), "一\n二");
    }
}

TEST_F(MIVOLocalizationTest, TheGameTableAndLaterLinesWin) {
    // "shared" is in both tables and the game's row wins; "twice" is in one table two times and
    // the later row wins.
    tables("shared|SDK|软件包\nsdkonly|From SDK|来自\n", "shared|Game|游戏\ntwice|first\ntwice|second\n");
    EXPECT_EQ(MIVOLocalization::getString("shared"), "Game");
    EXPECT_EQ(MIVOLocalization::getString("sdkonly"), "From SDK");
    EXPECT_EQ(MIVOLocalization::getString("twice"), "second");
}

TEST_F(MIVOLocalizationTest, TheLanguageIsChosenOnceAtTheFirstLookup) {
    tables("", "a|A|甲\n");
    EXPECT_EQ(MIVOLocalization::getString("a"), "A");
    // Comes after the first lookup, so it changes nothing until the process state is reset.
    setLanguage("zh_CN");
    EXPECT_EQ(MIVOLocalization::getString("a"), "A") << "takes effect at the next start";
}

// A table past its limits keeps what lies within them and says what it left out: a
// cell of a megabyte (a paste gone wrong) is cut, so no screen lays out a megabyte.
TEST_F(MIVOLocalizationTest, WhatIsPastATablesLimitsIsLeftOutWithALine) {
    const std::string megabyte(1 << 20, 'x');
    std::string manyRows;
    for (std::size_t i = 0; i <= MIVOLocalization::MAX_TABLE_ROWS; ++i) manyRows += "r" + std::to_string(i) + "|R\n";
    std::string manyCells = "wide";
    // With the id this row has 41 cells, well past the 16 that are read, while c1 lies within
    // them.
    for (int i = 1; i <= 40; ++i) manyCells += "|c" + std::to_string(i);
    std::string chinese;  // three bytes a character, so the cut falls inside one
    while (chinese.size() <= MIVOLocalization::MAX_CELL_BYTES) chinese += "\xe4\xb8\xad";
    struct Case {
        const char* what;
        std::string table;
        std::string id;
        std::string shown;  // on an English device
        std::string line;   // the error line
    };
    // Cells are counted from 0 for the id, so cell 1 is the English text. The cell of 1000000
    // bytes keeps its table under the table limit, so only the cell limit applies. The last two
    // tables have 8 + 1048576 + 8 = 1048592 bytes; the last line break within the limit is at byte
    // 7, so only the row "first" is read.
    const std::vector<Case> cases = {
        {"a cell of a megabyte", "before|B\nappname|" + std::string(1'000'000, 'x') + "\nafter|A\n", "appname",
         std::string(MIVOLocalization::MAX_CELL_BYTES, 'x'),
         "localizations/string line 2: cell 1 is 1000000 bytes, over the limit of 4096: cut to 4096"},
        {"the row after a cell cut", "before|B\nappname|" + std::string(1'000'000, 'x') + "\nafter|A\n", "after", "A",
         "localizations/string line 2: cell 1 is 1000000 bytes, over the limit of 4096: cut to 4096"},
        {"a cell cut where a character starts", "zh|" + chinese + "\n", "zh",
         chinese.substr(0, MIVOLocalization::MAX_CELL_BYTES / 3 * 3),
         "localizations/string line 1: cell 1 is " + std::to_string(chinese.size()) +
             " bytes, over the limit of 4096: cut to 4095"},
        {"the row after the last one read", manyRows, "r10000", "r10000",
         "localizations/string has more than 10000 rows: line 10001 and those after it are not read"},
        {"the last row read", manyRows, "r9999", "R",
         "localizations/string has more than 10000 rows: line 10001 and those after it are not read"},
        {"cells past the ones read", manyCells + "\n", "wide", "c1",
         "localizations/string line 1 (wide) has more than 16 cells: those after them are not read"},
        {"a table over its size: the rows before", "first|F\n" + megabyte + "\nlast|L\n", "first", "F",
         "localizations/string is 1048592 bytes, over the limit of 1048576: the lines after byte 7 are not read"},
        {"a table over its size: the rows after", "first|F\n" + megabyte + "\nlast|L\n", "last", "last",
         "localizations/string is 1048592 bytes, over the limit of 1048576: the lines after byte 7 are not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mivo::testing::resetProcessState();
        log().clear();
        tables("", c.table);
        const std::string shown = MIVOLocalization::getString(c.id);
        // Compared inside EXPECT_TRUE so that a failure prints the size and 40 bytes, not the
        // whole of a very long text.
        EXPECT_TRUE(shown == c.shown) << shown.size() << " bytes: " << shown.substr(0, 40);
        EXPECT_TRUE(log().contains(LogLevel::Error, kPrefix + c.line)) << ::testing::PrintToString(log().lines()).substr(0, 2000);
    }
}

// The shipped tables hold every id the screens look up, in both languages.
TEST_F(MIVOLocalizationTest, TheShippedTablesCoverEveryIdInBothLanguages) {
    // Swaps the fixture's resources for the embedded ones. It has to happen before the first
    // lookup, which reads the tables.
    services().resources = std::make_shared<Mivo::platform::EmbeddedResources>(Mivo::platform::embeddedResourceTable());
    const std::vector<std::string> ids = {"appname", "level", "comesoon", "title",
                                          "success", "fail",  "Privacy",  "Feedback"};
    std::map<std::string, std::string> english;
    // The English texts are collected first, because the reset below is what allows the language
    // to change.
    for (const auto& id : ids) english[id] = MIVOLocalization::getString(id);
    Mivo::testing::resetProcessState();
    setLanguage("zh_CN.UTF-8");
    for (const auto& id : ids) {
        const std::string chinese = MIVOLocalization::getString(id);
        // Differing from the id rules out the last fallback, and differing from the English text
        // rules out the one before it, so the row must have a Chinese cell of its own.
        EXPECT_NE(chinese, id) << id;
        EXPECT_NE(chinese, english[id]) << id;
    }
    EXPECT_TRUE(log().entries().empty()) << "every id has a row with both texts";
    EXPECT_EQ(MIVOLocalization::getString("appname"), "口渴的小树");
}

}  // namespace
