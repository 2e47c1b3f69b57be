#include <mivo/platform/core/TaskRunner.h>

#include <gtest/gtest.h>

#include <mivo/platform/core/Services.h>

namespace {

using namespace Mivo::platform;

class TaskRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_log = std::make_shared<CaptureLogSink>();
        Services s;
        s.log = m_log;
        wire(std::move(s));
    }
    // Replaces this test's services with an empty set, so its log sink does not stay wired for the
    // next test.
    void TearDown() override { wire(Services{}); }

    // Steps `frames` frames of 1/60 s, the way the fixed-step loop does.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++m_frame;
            // The time is worked out afresh from the frame count and not summed, so no rounding
            // error builds up: frame 120 gives exactly 2.0.
            m_runner.step(static_cast<double>(m_frame) / 60.0);
        }
    }

    TaskRunner m_runner;
    std::int64_t m_frame = 0;
    std::shared_ptr<CaptureLogSink> m_log;
};

TEST_F(TaskRunnerTest, WaitForSecondsEndsOnTheFrameTheTimeIsReached) {
    int steps = 0;
    auto task = std::make_shared<FunctionTask>([&](FunctionTask& t) {
        ++steps;
        if (t.stepIndex() == 0) {
            t.yield(WaitSeconds{2.0});
            return true;
        }
        return false;
    });
    m_runner.start(task);
    EXPECT_EQ(steps, 1) << "the first step runs when the task starts";
    runFrames(119);
    EXPECT_EQ(steps, 1);
    runFrames(1);  // 120 frames of 1/60 s: exactly 2 s
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(task->finished());
    EXPECT_EQ(m_runner.runningCount(), 0u);
}

TEST_F(TaskRunnerTest, WaitsForAnotherTaskAndForAConditionAndForAFrame) {
    std::vector<std::string> order;
    bool gate = false;
    auto inner = std::make_shared<FunctionTask>([&](FunctionTask& t) {
        order.push_back("inner" + std::to_string(t.stepIndex()));
        t.yield(WaitFrame{});
        return t.stepIndex() < 2;
    });
    auto outer = std::make_shared<FunctionTask>([&](FunctionTask& t) {
        order.push_back("outer" + std::to_string(t.stepIndex()));
        switch (t.stepIndex()) {
            case 0: t.yield(WaitTask{inner}); return true;
            case 1: t.yield(WaitUntil{[&] { return gate; }}); return true;
            case 2: t.yield(true); return true;  // a value: resume next frame
            default: return false;
        }
    });
    m_runner.start(outer);
    // Yielding WaitTask starts the inner task within the same call, so both first steps have run
    // before any frame.
    EXPECT_EQ(order, (std::vector<std::string>{"outer0", "inner0"}));
    runFrames(5);
    EXPECT_TRUE(inner->finished());
    // The inner task returns false at index 2, so the five entries are outer0, inner0, inner1,
    // inner2 and outer1.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order.back(), "outer1");
    runFrames(3);
    EXPECT_EQ(order.size(), 5u) << "the condition holds it";
    gate = true;
    runFrames(1);
    EXPECT_EQ(order.back(), "outer2");
    EXPECT_EQ(std::get<bool>(outer->current()), true);
    runFrames(1);
    EXPECT_TRUE(outer->finished());
}

TEST_F(TaskRunnerTest, FinishedTasksDoNothingAndRestartIsRefused) {
    int steps = 0;
    auto task = std::make_shared<FunctionTask>(
        [&](FunctionTask&) {
            ++steps;
            return false;
        },
        "download");
    // Stepped by hand, without the runner: the first call ends the task, and the second returns
    // false without calling the lambda.
    EXPECT_FALSE(task->step());
    EXPECT_FALSE(task->step());
    EXPECT_EQ(steps, 1);
    m_runner.start(task);
    EXPECT_EQ(steps, 1) << "a finished task is not started again";

    EXPECT_EQ(task->reset(), TaskStatus::NotSupported);
    EXPECT_TRUE(m_log->contains(LogLevel::Error, "restarting the step-wise task download is not supported"));
    task->dispose();
    EXPECT_TRUE(task->finished());
}

TEST_F(TaskRunnerTest, ATaskStopsWhenItsOwnerIsGone) {
    int steps = 0;
    auto owner = std::make_shared<int>(0);
    auto task = std::make_shared<FunctionTask>([&](FunctionTask& t) {
        ++steps;
        t.yield(WaitFrame{});
        return true;
    });
    m_runner.start(task, owner);
    runFrames(2);
    // One step at the start and one for each of the two frames.
    EXPECT_EQ(steps, 3);
    // Drops the last strong reference. This ends the task only because the runner does not keep
    // the owner alive itself.
    owner.reset();
    runFrames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(m_runner.runningCount(), 0u);
}

}  // namespace
