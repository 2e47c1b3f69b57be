// The console's script words and patterns.
#include <gtest/gtest.h>

#include "apps/mivo-console/ConsoleHostBridge.h"
#include "apps/mivo-console/Glob.h"
#include "apps/mivo-console/ScriptLine.h"

namespace {

using console::ScriptLine;

// Keeps only the text of the words; whether a word was quoted is lost here and is tested
// separately below.
std::vector<std::string> texts(const ScriptLine& line) {
    std::vector<std::string> out;
    for (const auto& w : line.words()) out.push_back(w.text);
    return out;
}

TEST(ConsoleScriptLine, WordsQuotesAndEscapes) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // In the raw strings a \n is two characters, a backslash and an n; the expected word holds one
    // real newline. An unknown pair such as \x keeps its backslash. Quotes may open in the middle
    // of a word, so data="my folder"/sub is one word, and an empty pair of quotes still makes a
    // word.
    const Case cases[] = {
        {"  load   levelend_it  ", {"load", "levelend_it"}},
        {R"(expect log "MIVOMSG a  b")", {"expect", "log", "MIVOMSG a  b"}},
        {R"(echo "say \"hi\" \\ \n\t end")", {"echo", "say \"hi\" \\ \n\t end"}},
        {R"(echo "keep \x as written")", {"echo", "keep \\x as written"}},
        {R"(pref set gbconfig '{"channel": "cn"}')", {"pref", "set", "gbconfig", R"({"channel": "cn"})"}},
        {R"(start data="my folder"/sub)", {"start", "data=my folder/sub"}},
        {R"(echo "" '')", {"echo", "", ""}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto line = ScriptLine::parse(c.line, &error);
        ASSERT_TRUE(line) << c.line << ": " << error;
        EXPECT_EQ(texts(*line), c.words) << c.line;
    }
}

TEST(ConsoleScriptLine, QuotedWordsAreMarkedAndRawTextIsKept) {
    // Without an error pointer the parser must still work. Word 0 is load, so word 1 is the bare
    // null and word 2 the quoted one: same text, told apart only by the flag.
    const auto line = ScriptLine::parse(R"(load null "null" x)", nullptr);
    ASSERT_TRUE(line);
    EXPECT_FALSE((*line)[1].quoted);
    EXPECT_TRUE((*line)[2].quoted);
    const auto json = ScriptLine::parse(R"(unit TopOn b1 {"fill": false,  "error": "No fill"}   )", nullptr);
    ASSERT_TRUE(json);
    // Words 0 to 2 are unit, TopOn and b1, so the raw text from 3 is the JSON with its two inner
    // spaces kept and the trailing ones dropped. An index past the last word gives an empty text.
    EXPECT_EQ(json->rawFrom(3), R"({"fill": false,  "error": "No fill"})");
    EXPECT_EQ(json->rawFrom(99), "");
}

TEST(ConsoleScriptLine, UnclosedQuotesAreFaults) {
    // In the third line the backslash escapes the last quote, which therefore does not close the
    // word.
    for (const char* text : {R"(echo "open)", "echo 'open", R"(echo "ends in a backslash\")"}) {
        std::string error;
        EXPECT_FALSE(ScriptLine::parse(text, &error)) << text;
        EXPECT_NE(error.find("not closed"), std::string::npos) << error;
    }
}

TEST(ConsoleScriptLine, CommentsAreWholeLines) {
    EXPECT_TRUE(ScriptLine::isBlankOrComment(""));
    EXPECT_TRUE(ScriptLine::isBlankOrComment("   \t"));
    EXPECT_TRUE(ScriptLine::isBlankOrComment("  # a note"));
    // A '#' inside a line is text: log lines and sandbox records hold them.
    EXPECT_FALSE(ScriptLine::isBlankOrComment("expect log \"interstitial#2.loadAd\""));
}

TEST(ConsoleGlob, StarsStandForAnyRun) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // A pattern must cover the whole text: "ab" fails on "abc", and "*a" fails on "aab" because of
    // the final b. A star may also stand for nothing, for a newline or for real stars.
    const Case cases[] = {
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"ab", "abc", false},
        {"a*c", "abbbc", true},
        {"a*c", "abbbd", false},
        {"*levelend_it*", "MIVOMSG AdvertPlacement adver  placement levelend_it onAdLoaded", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXcYb", false},
        {"**a", "xxa", true},
        {"*a", "aab", false},
        // The mask of a secret is made of stars; a star matches it like anything else.
        {"appkey ****", "appkey ****", true},
        {"appkey *", "appkey ****", true},
        {"line*", "line one\nline two", true},
    };
    for (const auto& c : cases) EXPECT_EQ(console::globMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

TEST(ConsoleHostBridge, FieldsLeaveOutTheNullObject) {
    using Mivo::platform::host::HostArg;
    using Mivo::platform::host::NullObject;
    const std::vector<HostArg> report{NullObject{}, std::optional<std::string>("umeng"),
                                      std::optional<std::string>("ADSHOW_levelend_it_show"),
                                      std::optional<std::string>("reporter,unity")};
    EXPECT_EQ(console::ConsoleHostBridge::fieldsOf("reportEvent", report),
              (std::vector<std::string>{"reportEvent", "umeng", "ADSHOW_levelend_it_show", "reporter,unity"}));
    EXPECT_EQ(console::ConsoleHostBridge::fieldsOf("setAppRunCount", {std::int32_t{-3}}),
              (std::vector<std::string>{"setAppRunCount", "-3"}));
    // An absent string is still a field, written as null; only the NullObject disappears.
    EXPECT_EQ(console::ConsoleHostBridge::fieldsOf("Quit", {std::optional<std::string>()}),
              (std::vector<std::string>{"Quit", "null"}));
}

}  // namespace
