/*
 * Checks the scheduler that delivers the sandbox's callbacks, in both of its modes: on its own
 * worker thread, or on the caller's thread when pump() is called. Most tests use a manual clock:
 * they schedule tasks, advance the clock, then call settle() or pump() before looking at what ran.
 * Order by due time, tasks scheduled by tasks, throwing tasks and shutdown are each covered.
 */
#include <mivo/sandbox/adnetworks/SandboxScheduler.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include <mivo/platform/core/Log.h>
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::sandbox::adnetworks;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tasks add from the worker thread while the test reads from its own, so both sides take the lock.
// items() returns a copy, which stays valid while more is added.
class Trace {
public:
    void add(std::string s) {
        std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(s));
    }
    std::vector<std::string> items() const {
        std::lock_guard lock(m_mutex);
        return m_items;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_items;
};

TEST(SandboxSchedulerTest, WorkerRunsTasksWhenDueInDueThenSchedulingOrder) {
    auto clock = std::make_shared<ManualSandboxClock>();
    SandboxScheduler s(clock, SandboxScheduler::Delivery::WorkerThread);
    Trace trace;
    std::thread::id ranOn;
    // Scheduled first but due last: due time decides the order, and scheduling order only breaks
    // the tie between "a" and "b" at 100.
    s.schedule(300, [&] { trace.add("c"); });
    s.schedule(100, [&] {
        trace.add("a");
        ranOn = std::this_thread::get_id();
    });
    s.schedule(100, [&] { trace.add("b"); });
    // A negative delay counts as due at once, so this runs before the clock has moved.
    s.schedule(-5, [&] { trace.add("now"); });
    s.settle();
    EXPECT_THAT(trace.items(), ElementsAre("now"));
    // One millisecond short of the first due time, so nothing new may run.
    clock->advance(99);
    s.settle();
    EXPECT_THAT(trace.items(), ElementsAre("now"));
    clock->advance(1000);
    s.settle();
    EXPECT_THAT(trace.items(), ElementsAre("now", "a", "b", "c"));
    EXPECT_EQ(ranOn, s.workerThreadId());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(SandboxSchedulerTest, WhatATaskSchedulesCountsFromItsDueTimeNotFromWhenTheClockLetItRun) {
    auto clock = std::make_shared<ManualSandboxClock>();
    SandboxScheduler s(clock, SandboxScheduler::Delivery::WorkerThread);
    Trace trace;
    s.schedule(100, [&] {
        trace.add("first");
        // Counted from the 100 at which "first" was due, this falls at 200, ahead of "third" at
        // 250. Counted from the clock's 1000 it would be due at 1100 and wouldn't run in this
        // test.
        s.schedule(100, [&] { trace.add("second"); });  // due at 200
    });
    s.schedule(250, [&] { trace.add("third"); });
    clock->advance(1000);  // one jump past all three
    s.settle();
    EXPECT_THAT(trace.items(), ElementsAre("first", "second", "third"));
}

TEST(SandboxSchedulerTest, APumpRunsWhatIsDueAndLeavesWhatItsTasksScheduleForTheNextPump) {
    auto clock = std::make_shared<ManualSandboxClock>();
    SandboxScheduler s(clock, SandboxScheduler::Delivery::Pumped);
    std::vector<std::string> trace;
    s.schedule(0, [&] {
        trace.push_back("a");
        // Due at once, yet left for the next pump. A task that keeps rescheduling itself with no
        // delay therefore can't keep one pump() going for ever.
        s.schedule(0, [&] { trace.push_back("c"); });
    });
    s.schedule(0, [&] { trace.push_back("b"); });
    s.schedule(50, [&] { trace.push_back("later"); });
    EXPECT_EQ(s.pump(), 2u);
    EXPECT_THAT(trace, ElementsAre("a", "b"));
    EXPECT_EQ(s.pump(), 1u);
    EXPECT_THAT(trace, ElementsAre("a", "b", "c"));
    clock->advance(50);
    EXPECT_EQ(s.pump(), 1u);
    // Pumped mode has no worker, so the id is the default one that belongs to no thread.
    EXPECT_EQ(s.workerThreadId(), std::thread::id());
}

class SandboxSchedulerLogTest : public testsupport::ServicesFixture {};

TEST_F(SandboxSchedulerLogTest, ATaskThatThrowsIsLoggedAndDeliveryGoesOn) {
    auto clock = std::make_shared<ManualSandboxClock>();
    SandboxScheduler s(clock, SandboxScheduler::Delivery::WorkerThread);
    Trace trace;
    // An exception that left the worker's thread function would end the process, so the scheduler
    // has to catch it, log it and go on to the next task.
    s.schedule(0, [] { throw std::runtime_error("listener broke"); });
    s.schedule(0, [&] { trace.add("next"); });
    s.settle();
    EXPECT_THAT(trace.items(), ElementsAre("next"));
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error, "ad network sandbox: a callback threw: listener broke"));
}

TEST(SandboxSchedulerTest, ShutdownDropsWhatIsPendingJoinsTheWorkerAndRefusesNewTasks) {
    // A real clock and an event an hour away: shutdown must not wait for it.
    auto clock = std::make_shared<SteadySandboxClock>();
    auto s = std::make_unique<SandboxScheduler>(clock, SandboxScheduler::Delivery::WorkerThread);
    // Used as a probe: the task's captured copy raises the count to 2, and it falls back to 1 only
    // when the task itself is destroyed.
    auto kept = std::make_shared<int>(0);
    bool ran = false;
    s->schedule(3'600'000, [&ran, kept] { ran = true; });
    EXPECT_EQ(s->pendingCount(), 1u);
    s->shutdown();
    EXPECT_TRUE(s->isShutDown());
    EXPECT_EQ(kept.use_count(), 1);  // the dropped task let go of what it held
    s->schedule(0, [&ran] { ran = true; });
    EXPECT_EQ(s->pendingCount(), 0u);
    // Destroying a scheduler that was already shut down must work too.
    s.reset();
    EXPECT_FALSE(ran);
}

TEST(SandboxSchedulerTest, AManualClockWakesOnlyWorkersStillWatchingIt) {
    auto clock = std::make_shared<ManualSandboxClock>();
    {
        SandboxScheduler s(clock, SandboxScheduler::Delivery::WorkerThread);
        // Still pending when the scope ends, so the scheduler is destroyed with a task the clock
        // hasn't reached.
        s.schedule(10, [] {});
    }
    clock->advance(10);  // the scheduler is gone: nothing may be woken
    clock->advance(-10);  // time never runs backwards
    EXPECT_EQ(clock->nowMs(), 10);
}

}  // namespace
