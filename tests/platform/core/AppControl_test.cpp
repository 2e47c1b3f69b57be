/*
 * Checks which links the app hands to the system: well-formed web, mail and store links pass, in
 * either letter case, and the rest are refused with an error line.
 */
#include <mivo/platform/core/AppControl.h>

#include <gtest/gtest.h>

#include <mivo/platform/core/Services.h>

namespace {

using namespace Mivo::platform;

TEST(AppControlTest, OnlyWebMailAndStoreLinksAreHandedOver) {
    auto log = std::make_shared<CaptureLogSink>();
    Services s;
    s.log = log;
    // The sink is wired in first, since both outcomes are read back from the log.
    wire(std::move(s));
    HeadlessAppControl app;
    for (const char* good : {"https://www.example.com/more", "http://example.com", "HTTPS://EXAMPLE.COM/x",
                             "mailto:feedback@example.com", "market://details?id=com.example.thirstytree"}) {
        EXPECT_TRUE(app.openUrl(good)) << good;
    }
    for (const char* bad : {"", "https://", "file:///etc/passwd", "--help", "javascript:alert(1)",
                            "https://example.com/a b", "https://example.com/\n--x", "www.example.com"}) {
        EXPECT_FALSE(app.openUrl(bad)) << bad;
    }
    // Only the five accepted links are recorded.
    EXPECT_EQ(app.openedUrls().size(), 5u);
    EXPECT_TRUE(log->contains(LogLevel::Error, "open link refused, not a web or mail link: \"file:///etc/passwd\""));
    EXPECT_TRUE(log->contains(LogLevel::Info, "open link https://www.example.com/more"));
    // Empty services let go of this test's sink.
    wire(Services{});
}

}  // namespace
