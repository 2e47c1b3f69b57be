#include "apps/mivo-console/TableCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"

namespace {

// Each row shape the lookup falls back on, and text that is not UTF-8, named by its line.
TEST(TableCheckTest, NamesEveryFallbackAndFaultByItsLine) {
    struct Case {
        std::string line;
        std::string finding;  // empty: a clean row
        bool fault = false;
    };
    // Byte positions count from 1 and point at the start of the bad sequence: "bad | " is 6 bytes
    // long, so the fault is at byte 7, and "cut | a | " is 10, which gives 11. The bad sequences
    // are a lead byte without its follower, an overlong form, half of a surrogate pair and a
    // character cut short. Blanks may precede a comment sign but a tab may not, and a carriage
    // return does not count as text.
    const std::vector<Case> cases = {
        {"menu | Menu | 菜单", ""},
        {"  # a comment, blanks before it", ""},
        {"", ""},
        {"level | Level |\r", "line 1 \"level\": the Chinese text is empty: Chinese devices show the English text"},
        // An ideographic space is white space to the lookup, so the check says so too.
        {"wide | Wide | \u3000", "line 1 \"wide\": the Chinese text is empty: Chinese devices show the English text"},
        {"title | Level", "line 1 \"title\" has no Chinese cell: Chinese devices show the English text"},
        {"onlyid", "line 1 \"onlyid\" has no English text: every language shows the id"},
        {"fail |  | 失败", "line 1 \"fail\": the English text is empty: every language shows the id"},
        {"x | a | b | c", "line 1 \"x\" has 4 cells: the ones after the Chinese text are never read (a \"|\" inside a "
                          "text cuts it)"},
        {"\t# not a comment | a | b", "line 1 \"# not a comment\": the id begins with \"#\": a comment must not start "
                                      "with a tab"},
        {" | a | b", "line 1: the id is empty: no screen can ask for this row"},
        {"bad | \xC3\x28 | b", "line 1: not valid UTF-8 at byte 7: the text shows garbled", true},
        {"bad | \xE0\x80\xAF | b", "line 1: not valid UTF-8 at byte 7: the text shows garbled", true},
        {"bad | \xED\xA0\x80 | b", "line 1: not valid UTF-8 at byte 7: the text shows garbled", true},
        {"cut | a | \xE6\xA0", "line 1: not valid UTF-8 at byte 11: the text shows garbled", true},
    };
    for (const auto& c : cases) {
        // A good row goes first, so each case also proves that lines are counted and not simply
        // reported as 1.
        const auto r = console::checkTable("t.txt", "appname | A | B\n" + c.line + "\n").findings;
        std::vector<std::string> got;
        for (const auto& f : r) {
            got.push_back(f.text);
            EXPECT_EQ(f.fault, c.fault) << c.line;
        }
        // The line of the case is line 2 of the table.
        std::string want = c.finding;
        // The guard is needed for the good rows: in an empty text find() gives npos, and replace()
        // would throw.
        if (!want.empty()) want.replace(want.find("line 1"), 6, "line 2");
        // Comparing whole lists means a second, unexpected finding fails the case too.
        EXPECT_EQ(got, c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{want}) << c.line;
    }
}

TEST(TableCheckTest, RepeatedIdsRowsAndTheIdsTheScreensNeed) {
    const auto r = console::checkTable("t.txt", "appname | A | B\nlevel | L | 关\nappname | C | D\n");
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].text, "line 3 \"appname\" repeats the id of line 1: this row replaces it");
    // Counts rows, repeats included, so it is 3 where the list of ids below has 2 entries.
    EXPECT_EQ(r.summary.rows, 3u);
    EXPECT_EQ(r.ids, (std::vector<std::string>{"appname", "level"}));
    // Comments and blank lines are not rows, so this table counts as empty and gets a finding of
    // its own.
    EXPECT_EQ(console::checkTable("t.txt", "# only comments\n\n   \n").findings.at(0).text,
              "no rows: every text of this table shows as its id");

    // An id is missing when none of the given lists has it. The two lists complete each other, and
    // Feedback is the one id left over.
    const auto missing = console::checkKnownIds("t.txt", {r.ids, {"comesoon", "title", "success", "fail", "Privacy"}});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text, "no table has the id \"Feedback\": its screen shows the id");
}

// What the SDK leaves out of a table past its limits is a fault of the table, named
// where it starts.
TEST(TableCheckTest, WhatIsPastTheLimitsIsAFault) {
    std::string manyRows;
    for (int i = 0; i <= 10000; ++i) manyRows += "r" + std::to_string(i) + " | R | 行\n";
    struct Case {
        const char* what;
        std::string table;
        std::string finding;
    };
    const std::vector<Case> cases = {
        {"a long cell", "appname | " + std::string(5000, 'x') + " | B\n",
         "line 1 \"appname\": cell 1 is 5002 bytes, over the limit of 4096: the text is cut"},
        {"too many rows", manyRows, "line 10001: the table has more than 10000 rows: this line and those after it are not read"},
        {"too many bytes", "appname | A | B\n" + std::string(1 << 20, '#') + "\n",
         "the table is 1048593 bytes, over the limit of 1048576: the lines after byte 15 are not read"},
    };
    for (const Case& c : cases) {
        const auto r = console::checkTable("t.txt", c.table);
        const auto found = std::find_if(r.findings.begin(), r.findings.end(),
                                        [&](const console::CheckFinding& f) { return f.text == c.finding; });
        std::string said;
        for (const auto& f : r.findings) said += f.text.substr(0, 200) + "\n";
        ASSERT_NE(found, r.findings.end()) << c.what << ":\n" << said;
        EXPECT_TRUE(found->fault) << c.what;
    }
}

TEST(TableCheckTest, ExitStatusAndTheShippedTables) {
    testsupport::TempDir dir;
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    const auto shipped = std::filesystem::path(WATERTREE_SOURCE_DIR) / "resources" / "localizations";
    const auto sdkShipped = std::filesystem::path(WATERTREE_SOURCE_DIR) / "sdk" / "resources" / "localizations";
    std::ostringstream out;
    // The third path is the SDK's table and the fourth the game's. The status is 0 with nothing to
    // report, 1 when there are warnings and 2 when there is a fault.
    EXPECT_EQ(console::runCheck({std::nullopt, std::nullopt, sdkShipped / "mivostring.txt", shipped / "string.txt"}, out), 0)
        << out.str();
    EXPECT_NE(out.str().find("check: 0 faults, 0 warnings"), std::string::npos);

    // A game table alone: the built-in SDK table still serves its ids.
    out.str("");
    // The success row has an empty Chinese text, which is a warning and gives status 1. Its
    // closing bar still makes a third cell, hence 6 rows of 3 cells. Bars without blanks around
    // them separate cells just as well.
    const auto warned = write("warn.txt", "appname|A|B\nlevel|L|C\ncomesoon|S|C\ntitle|T|C\nsuccess|W|\nfail|F|C\n");
    EXPECT_EQ(console::runCheck({std::nullopt, std::nullopt, std::nullopt, warned}, out), 1) << out.str();
    EXPECT_NE(out.str().find("table " + warned.string() + ": 6 rows (6 of 3 cells)"), std::string::npos) << out.str();
    // Privacy belongs to the SDK's table. It would be reported as missing here if a path left out
    // meant no table instead of the built-in one.
    EXPECT_EQ(out.str().find("Privacy"), std::string::npos) << out.str();

    // Empties the report, so that searches do not find text from the run before.
    out.str("");
    // The byte FF cannot occur in UTF-8, so this row is a fault.
    const auto faulty = write("bad.txt", "appname|\xFF|B\n");
    EXPECT_EQ(console::runCheck({std::nullopt, std::nullopt, faulty, std::nullopt}, out), 2);
    // A file that cannot be read ends with the same status as a faulty one.
    EXPECT_EQ(console::runCheck({std::nullopt, std::nullopt, dir / "missing.txt", std::nullopt}, out), 2);
}

}  // namespace
