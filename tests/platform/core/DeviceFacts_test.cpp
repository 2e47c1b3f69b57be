/*
 * Checks what the SDK learns about its device and the small helpers underneath: locale names
 * turned into languages, the device id file, the clock and whole-file reads and writes. The id is
 * a file in the data folder that is made when absent, reused while valid and replaced when
 * damaged. DeviceFacts takes its other values from the AppConfig it is given. Tests that touch the
 * disk work in a temporary folder of their own.
 */
#include <mivo/platform/core/DeviceFacts.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/Clock.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/SystemLanguage.h>
#include "tests/support/TempDir.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC defines macros for its sanitizers and Clang answers through __has_feature. The second test
// is nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

using Mivo::platform::SystemLanguage;

// Case, separator and encoding suffix do not matter: ZH_cn and zh_CN.UTF-8 give the same result. A
// script or region picks the kind of Chinese, bare zh stays undecided, a real but unlisted
// language is Other, and text that names no language is Unknown.
TEST(SystemLanguageTest, LocaleNames) {
    const std::vector<std::pair<std::string, SystemLanguage>> cases = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh-Hans-CN", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"ZH_cn", SystemLanguage::ChineseSimplified},
        {"en_US.UTF-8", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::Other},
        {"ja_JP", SystemLanguage::Other},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"12_34", SystemLanguage::Unknown},
    };
    for (const auto& [locale, expected] : cases) {
        EXPECT_EQ(Mivo::platform::systemLanguageFromLocale(locale), expected) << locale;
    }
    EXPECT_TRUE(Mivo::platform::isChinese(SystemLanguage::ChineseTraditional));
    EXPECT_FALSE(Mivo::platform::isChinese(SystemLanguage::English));
}

TEST(DeviceFactsTest, TheDeviceIdIsMadeOnceAndKept) {
    testsupport::TempDir dir;
    Mivo::platform::AppConfig config;
    config.set("application_id", "com.example.app");
    config.set("version_name", "2.3");
    config.set("system_language", "zh_CN.UTF-8");
    const auto first = Mivo::platform::DeviceFacts::load(config, dir / "data");
    EXPECT_EQ(first.deviceId.size(), 32u);
    EXPECT_EQ(first.applicationId, "com.example.app");
    EXPECT_EQ(first.versionName, "2.3");
    EXPECT_EQ(first.language, SystemLanguage::ChineseSimplified);
    // A second load of the same folder must return the stored id and not a new one.
    EXPECT_EQ(Mivo::platform::DeviceFacts::load(config, dir / "data").deviceId, first.deviceId);

    // A damaged id file gets a new, valid id.
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(dir / "data" / "device_id", "nonsense"));
    // "nonsense" does not have the form of an id, so a new one is made; the call after it shows
    // that the new id was also written back.
    const auto renewed = Mivo::platform::loadOrCreateDeviceId(dir / "data");
    EXPECT_EQ(renewed.size(), 32u);
    EXPECT_NE(renewed, first.deviceId);
    EXPECT_EQ(Mivo::platform::loadOrCreateDeviceId(dir / "data"), renewed);
}

// A huge id file is not read whole: a process that may hold 256 MiB reads a 1 GiB file
// (sparse, so the disk holds none of it) and makes a new id. Sanitizers reserve far more
// address space than the limit allows, so there the child only checks the id.
TEST(DeviceFactsTest, AHugeIdFileIsNotReadWhole) {
    testsupport::TempDir dir;
    {
        std::ofstream out(dir / "device_id", std::ios::binary);
        out << "0123456789abcdef0123456789abcdef\n";
    }
    // The file starts with a well-formed id and then grows to 1 GiB of zero bytes, so its
    // beginning alone would pass for a valid id.
    std::filesystem::resize_file(dir / "device_id", 1ull << 30);
    // The memory limit cannot be taken back once its hard value is lowered, so it is set in a
    // child and the test process keeps its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!kUnderSanitizer) {
            const rlimit tight{256u << 20, 256u << 20};
            ::setrlimit(RLIMIT_AS, &tight);
        }
        ::alarm(20);
        // The alarm ends a child that hangs, so the parent's waitpid returns. _exit leaves at
        // once, without running the parent's destructors or exit handlers a second time.
        const std::string id = Mivo::platform::loadOrCreateDeviceId(dir.path());
        ::_exit(id.size() == 32 && id != "0123456789abcdef0123456789abcdef" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a file far longer than an id is not an id";
    // 32 characters of id and one newline make 33 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir / "device_id"), 33u) << "the new id replaces it";
}

TEST(ClockTest, SystemClockCountsLocalTicksSinceYearOne) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the number of seconds east of UTC, so adding it turns Unix time into local time
    // before the scale to ticks: at UTC+8 that is 28800 seconds more.
    const Mivo::platform::Ticks expected =
        Mivo::platform::kUnixEpochTicks + (static_cast<Mivo::platform::Ticks>(now) + local.tm_gmtoff) * Mivo::platform::kTicksPerSecond;
    const Mivo::platform::Ticks got = Mivo::platform::SystemClock().now();
    // The two clocks are read one after the other, so up to five seconds of difference are
    // accepted.
    EXPECT_NEAR(static_cast<double>(got - expected), 0.0, 5.0 * Mivo::platform::kTicksPerSecond);

    Mivo::platform::ManualClock manual(1000);
    manual.advanceSeconds(30);
    // 30 seconds are 300,000,000 ticks, which makes a tick 100 ns.
    EXPECT_EQ(manual.now(), 1000 + 300'000'000);
}

TEST(FileUtilTest, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    testsupport::TempDir dir;
    const auto file = dir / "config.json";
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(file, "first"));
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(file, "second, longer"));
    EXPECT_EQ(Mivo::platform::readWholeFile(file), "second, longer");
    std::string error;
    // The parent folder is not created on the way: the write fails and says why through the
    // optional error string.
    EXPECT_FALSE(Mivo::platform::writeFileAtomically(dir / "missing" / "x", "y", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);
    EXPECT_FALSE(Mivo::platform::readWholeFile(dir / "missing" / "x"));
    EXPECT_FALSE(Mivo::platform::readWholeFile(dir.path())) << "a folder is not a file";
    // Nothing is left beside the file.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // The replacing writes must not leave a temporary file in the folder.
    EXPECT_EQ(files, 1);
}

}  // namespace
