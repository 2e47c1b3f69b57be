#include <gtest/gtest.h>

#include <string>

#include <mivo/platform/core/Log.h>
#include "tests/support/TestServices.h"

namespace {

class LogTest : public testsupport::ServicesFixture {};

// However long a text that ends up in a line, the line shows its start and its length;
// a line within the limit is written as it is.
TEST_F(LogTest, ALineLongerThanTheLimitIsCutAndSaysHowLongItWas) {
    const std::string zhong = "\xe4\xb8\xad";
    std::string chinese;  // the limit falls inside a character
    while (chinese.size() <= Mivo::platform::kMaxLogLineBytes) chinese += zhong;
    struct Case {
        const char* what;
        std::string line;
        std::string written;
    };
    const std::size_t limit = Mivo::platform::kMaxLogLineBytes;
    // The written line: `kept` bytes of the text, then its length.
    const auto cutTo = [](const std::string& text, std::size_t kept) {
        std::string written = text.substr(0, kept);
        written.append("... (").append(std::to_string(text.size())).append(" bytes)");
        return written;
    };
    std::vector<Case> cases;
    cases.push_back({"at the limit", std::string(limit, 'a'), std::string(limit, 'a')});
    cases.push_back({"one byte over", std::string(limit + 1, 'b'), cutTo(std::string(limit + 1, 'b'), limit)});
    const std::string huge(32u << 20, 'c');
    cases.push_back({"32 MB", huge, cutTo(huge, limit)});
    cases.push_back({"a character at the cut", chinese, cutTo(chinese, 16383)});
    for (const Case& c : cases) {
        log().clear();
        Mivo::platform::log(Mivo::platform::LogLevel::Warning, c.line);
        const auto entries = log().entries();
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].level, Mivo::platform::LogLevel::Warning) << c.what;
        EXPECT_TRUE(entries[0].line == c.written) << c.what << ": " << entries[0].line.size() << " bytes, ending "
                                                  << entries[0].line.substr(entries[0].line.size() - 24);
    }
}

}  // namespace
