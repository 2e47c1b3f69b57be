#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestServices.h"

namespace {

// Ad networks call back on threads of their own and may log there before their work
// reaches the main-thread queue: every line arrives whole, none is lost.
class LogThreadsTest : public testsupport::ServicesFixture {};

TEST_F(LogThreadsTest, LinesFromManyThreadsAllArriveWhole) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                Mivo::platform::log(Mivo::platform::LogLevel::Info, "thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& th : threads) th.join();

    const auto lines = log().lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; i += 97)
            EXPECT_EQ(log().count("thread " + std::to_string(t) + " line " + std::to_string(i)), 1u);
}

}  // namespace
