/*
 * Overfills a CallRecorder and checks that the oldest calls and events drop out, the newest stay
 * in order, and clear() empties both lists.
 */
#include <mivo/sandbox/adnetworks/CallRecorder.h>

#include <gtest/gtest.h>

#include <string>

using Mivo::sandbox::adnetworks::CallRecorder;

// The game keeps its networks for the whole run: the records stop growing at kKept.
TEST(CallRecorderTest, KeepsOnlyTheNewestCallsAndEvents) {
    CallRecorder recorder;
    // Five over the limit, so entries 0 to 4 are dropped and 5 is the oldest one left.
    const std::size_t made = CallRecorder::kKept + 5;
    for (std::size_t i = 0; i < made; ++i) {
        recorder.call("load", {std::to_string(i)});
        recorder.event("onLoaded " + std::to_string(i), i % 2 == 0);
    }
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), CallRecorder::kKept);
    EXPECT_EQ(calls.front().text(), "load(5)");
    EXPECT_EQ(calls.back().text(), "load(" + std::to_string(made - 1) + ")");
    const auto events = recorder.events();
    ASSERT_EQ(events.size(), CallRecorder::kKept);
    EXPECT_EQ(events.front().text, "onLoaded 5");
    // Event 5 was recorded with 5 % 2 == 0, which is false.
    EXPECT_FALSE(events.front().delivered);
    EXPECT_EQ(recorder.eventTexts(true).size() + recorder.eventTexts(false).size(), CallRecorder::kKept);

    recorder.clear();
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_TRUE(recorder.events().empty());
}
