#include <mivo/platform/host/Utf16.h>

#include <gtest/gtest.h>

namespace {

using Mivo::platform::host::toValidUtf8;
using Mivo::platform::host::utf16ToUtf8;
using Mivo::platform::host::utf8ToUtf16;

TEST(Utf16Test, Utf8ToUtf16ForEveryKindOfText) {
    const std::u16string r(1, u'\xFFFD');
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"", u""},
        {"abc", u"abc"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"中文", u"\u4e2d\u6587"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // beyond U+FFFF: a surrogate pair
        {"x\xF4\x8F\xBF\xBF", u"x\xDBFF\xDFFF"},  // U+10FFFF
        {"\xff", r},
        {"\x80" "a", r + u"a"},                   // a continuation byte with no lead
        {"\xC0\x80", r + r},                      // modified UTF-8's NUL is not UTF-8
        {"\xE0\x80\xAF", r + r + r},              // overlong
        {"\xED\xA0\xBD\xED\xB8\x80", r + r + r + r + r + r},  // surrogates written as UTF-8 (modified UTF-8)
        {"\xF4\x90\x80\x80", r + r + r + r},      // beyond U+10FFFF
        {"\xE4\xB8", r},                          // cut at the end
        {"\xE4\xB8x", r + u"x"},                  // cut before a byte that starts afresh
        {"\xF0\x9F\x98" "a\xF0\x9F\x98\x80", r + u"a\xD83D\xDE00"},
    };
    for (const auto& [in, expected] : cases) {
        EXPECT_EQ(utf8ToUtf16(in), expected) << ::testing::PrintToString(in);
    }
}

TEST(Utf16Test, Utf16ToUtf8ReplacesLoneSurrogates) {
    EXPECT_EQ(utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    // The explicit length keeps the NUL; built from the bare literal, the string would be empty.
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"\0", 1)), std::string("\0", 1));
    EXPECT_EQ(utf16ToUtf8(u"a\xD83D"), "a\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(u"\xDE00\xD83D" "b"), "\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    EXPECT_EQ(toValidUtf8("ok 中"), "ok 中");
    EXPECT_EQ(toValidUtf8("\xff" "a\xC0\x80"), "\xEF\xBF\xBD" "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf16Test, EveryCodePointSurvivesTheRoundTrip) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are no characters of their own and would come back as U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::u16string u16;
        if (cp < 0x10000) {
            u16.push_back(static_cast<char16_t>(cp));
        } else {
            // For U+1F600 the offset is 0xF600: the upper bits, 0x3D, give D83D and the lower ten,
            // 0x200, give DE00.
            u16.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            u16.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        const std::string u8 = utf16ToUtf8(u16);
        const std::size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        ASSERT_EQ(u8.size(), length) << static_cast<unsigned>(cp);
        ASSERT_EQ(utf8ToUtf16(u8), u16) << static_cast<unsigned>(cp);
    }
}

}  // namespace
