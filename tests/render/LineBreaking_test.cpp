// How texts are broken into lines: with a measure of 10 px a character, so that a box
// of 60 px holds six.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/LineBreaking.h>

namespace {

using Mivo::platform::render::breakLines;
using Mivo::platform::render::fitText;

int tenPixelsACharacter(const std::string& text) {
    return static_cast<int>(Mivo::platform::render::decodeUtf8(text).size()) * 10;
}

TEST(LineBreakingTest, TextsBreakWhereALineMayEnd) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"empty", "", 60, {""}},
        {"fits", "Ad", 60, {"Ad"}},
        {"at blanks", "one two three", 60, {"one", "two", "three"}},
        {"blanks kept inside a line", "a b c d", 60, {"a b c", "d"}},
        {"at new lines, empty ones kept", "Ad\n\nends", 60, {"Ad", "", "ends"}},
        {"between Chinese characters", "\xE6\xB5\x87\xE6\xB0\xB4\xE6\xA0\x91", 20,
         {"\xE6\xB5\x87\xE6\xB0\xB4", "\xE6\xA0\x91"}},
        // 浇灌成功！ in a box of four: the mark goes down with the character before it.
        {"closing punctuation never starts a line", "\xE6\xB5\x87\xE7\x81\x8C\xE6\x88\x90\xE5\x8A\x9F\xEF\xBC\x81", 40,
         {"\xE6\xB5\x87\xE7\x81\x8C\xE6\x88\x90", "\xE5\x8A\x9F\xEF\xBC\x81"}},
        // 一二，。三: two closing marks in a row stay together.
        {"closing marks in a row", "\xE4\xB8\x80\xE4\xBA\x8C\xEF\xBC\x8C\xE3\x80\x82\xE4\xB8\x89", 30,
         {"\xE4\xB8\x80", "\xE4\xBA\x8C\xEF\xBC\x8C\xE3\x80\x82", "\xE4\xB8\x89"}},
        // 一二「三」 in a box of three: the opening mark goes down with 三.
        {"opening punctuation never ends a line", "\xE4\xB8\x80\xE4\xBA\x8C\xE3\x80\x8C\xE4\xB8\x89\xE3\x80\x8D", 30,
         {"\xE4\xB8\x80\xE4\xBA\x8C", "\xE3\x80\x8C\xE4\xB8\x89\xE3\x80\x8D"}},
        // 玩《小树》：好 — marks at both ends of a title, and a colon after it.
        {"a title in marks", "\xE7\x8E\xA9\xE3\x80\x8A\xE5\xB0\x8F\xE6\xA0\x91\xE3\x80\x8B\xEF\xBC\x9A\xE5\xA5\xBD", 40,
         {"\xE7\x8E\xA9\xE3\x80\x8A\xE5\xB0\x8F", "\xE6\xA0\x91\xE3\x80\x8B\xEF\xBC\x9A\xE5\xA5\xBD"}},
        {"a word wider than the box", "ca-app-pub-3940/1033", 60, {"ca-app", "-pub-3", "940/10", "33"}},
        {"a long word after a short one", "id 1234567890", 60, {"id", "123456", "7890"}},
        {"a box narrower than one character", "abc", 5, {"a", "b", "c"}},
        // A word cut to the box's width is not cut before closing punctuation either, nor a
        // character parted from its marks (树》：) however narrow the box.
        {"a cut word keeps its closing mark", "abc.def", 30, {"abc.", "def"}},
        {"a character and its marks in a narrow box", "\xE6\xA0\x91\xE3\x80\x8B\xEF\xBC\x9A", 20,
         {"\xE6\xA0\x91\xE3\x80\x8B\xEF\xBC\x9A"}},
        {"an opening mark in a cut word", "ab(cd", 20, {"ab", "(c", "d"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(breakLines(c.text, c.width, tenPixelsACharacter), c.lines) << c.what;
    }
}

TEST(LineBreakingTest, NoLineIsWiderThanTheBoxUnlessOneCharacterIs) {
    const std::string text = "Admob\nInterstitial\nca-app-pub-3940256099942544/1033173712\nTest ad";
    for (float width : {30.0f, 60.0f, 95.0f, 200.0f}) {
        std::string joined;
        for (const std::string& line : breakLines(text, width, tenPixelsACharacter)) {
            EXPECT_LE(tenPixelsACharacter(line), width) << line;
            joined += line;
        }
        // Every character is kept but the blanks that ended a line.
        std::erase(joined, ' ');
        EXPECT_EQ(joined, "AdmobInterstitialca-app-pub-3940256099942544/1033173712Testad") << width;
    }
}

TEST(LineBreakingTest, AtMostTheLinesAskedForAreMadeAndTheyAreTheFirstOnes) {
    const std::string text = "Admob Interstitial ca-app-pub-3940256099942544/1033173712\n\nTest ad "
                             "\xE4\xB8\x80\xE4\xBA\x8C\xEF\xBC\x8C\xE3\x80\x82\xE4\xB8\x89 (one) two.";
    for (float width : {5.0f, 30.0f, 60.0f, 200.0f}) {
        const std::vector<std::string> all = breakLines(text, width, tenPixelsACharacter);
        for (std::size_t k = 1; k <= all.size() + 1; ++k) {
            const std::vector<std::string> first = breakLines(text, width, tenPixelsACharacter, k);
            const std::vector<std::string> expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(k, all.size())));
            EXPECT_EQ(first, expected) << "width " << width << ", " << k << " lines";
        }
    }
}

// Combining marks add no width: a word of thousands of them after one letter is wider
// than the box in bytes only, and stays whole.
TEST(LineBreakingTest, AWordLongInBytesButNarrowStaysWhole) {
    std::string word = "e";
    for (int i = 0; i < 3000; ++i) word += "\xCC\x81";  // U+0301
    const auto lettersOnly = [](const std::string& text) {
        int width = 0;
        for (std::uint32_t cp : Mivo::platform::render::decodeUtf8(text)) width += cp == 0x301 ? 0 : 10;
        return width;
    };
    const auto lines = breakLines("ab " + word, 40, lettersOnly);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0] == "ab " + word) << lines[0].size() << " bytes";
}

// A text far too long for its box (a table's cell, a server's answer shown as it came)
// shows what the box holds at half the size, the last line ending in an ellipsis; what
// is measured to get there does not grow with the text.
TEST(LineBreakingTest, AnyLongTextCostsOneBoxOfLines) {
    struct Case {
        const char* what;
        std::string unit;  // repeated to a megabyte
    };
    const std::vector<Case> cases = {
        {"words", "water tree "},
        {"one word", "ca-app-pub-3940256099942544/"},
        {"Chinese", "\xE6\xB5\x87\xE6\xB0\xB4\xE6\xA0\x91\xEF\xBC\x8C"},
        {"line feeds", "\n"},
        {"malformed bytes", "\xFF\xFE"},
    };
    for (const Case& c : cases) {
        std::string text;
        while (text.size() < (1u << 20)) text += c.unit;
        std::size_t measured = 0;
        const auto measure = [&](const std::string& piece, int px) {
            measured += piece.size();
            return static_cast<int>(Mivo::platform::render::decodeUtf8(piece).size()) * px;
        };
        const auto lineHeight = [](int px) { return px; };
        // 20 px at first, 10 px at the smallest: five lines of ten characters in 100 x 50.
        const auto fitted = fitText(text, 100, 50, 20, measure, lineHeight);
        EXPECT_EQ(fitted.pixelSize, 10) << c.what;
        ASSERT_EQ(fitted.lines.size(), 5u) << c.what;
        EXPECT_TRUE(fitted.lines.back().ends_with("\xE2\x80\xA6")) << c.what << ": " << fitted.lines.back();
        for (const std::string& line : fitted.lines) EXPECT_LE(measure(line, 10), 100) << c.what << ": " << line;
        EXPECT_LT(measured, 200'000u) << c.what;
    }
}

TEST(LineBreakingTest, ATextIsCutOnlyWhenItDoesNotFitAtHalfTheSize) {
    const auto measure = [](const std::string& piece, int px) {
        return static_cast<int>(Mivo::platform::render::decodeUtf8(piece).size()) * px;
    };
    const auto lineHeight = [](int px) { return px; };
    const auto fitted = fitText("one two three four five", 100, 50, 20, measure, lineHeight);
    // Five lines at 10 px would fit too; four at 12 px are the largest that do.
    EXPECT_FALSE(fitted.cut);
    EXPECT_EQ(fitted.pixelSize, 12);
    EXPECT_EQ(fitted.lines, (std::vector<std::string>{"one two", "three", "four", "five"}));

    const auto cut = fitText("one two three four five six seven", 100, 30, 20, measure, lineHeight);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.pixelSize, 10);
    EXPECT_EQ(cut.lines, (std::vector<std::string>{"one two", "three four", "five six\xE2\x80\xA6"}));
}

}  // namespace
