/*
 * Checks the queue through which other threads hand work to the main thread. Any thread may post;
 * the work runs when the main thread calls runPending, which returns how many pieces it ran.
 */
#include <mivo/platform/core/MainThreadQueue.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueueTest, RunsWorkFromManyThreadsInPostingOrderOnTheCallingThread) {
    Mivo::platform::MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // seen and allOnMain need no lock, since the posted work that changes them runs on the
    // draining thread.
    std::vector<std::vector<int>> seen(kThreads);
    const auto mainId = std::this_thread::get_id();
    bool allOnMain = true;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.post([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                    seen[static_cast<std::size_t>(t)].push_back(i);
                });
        });
    }
    // Draining goes on while the threads still post, until all 4 * 2000 = 8000 pieces have run.
    std::size_t ran = 0;
    while (ran < kThreads * kPerThread) ran += queue.runPending();  // the frames
    for (auto& th : threads) th.join();

    EXPECT_TRUE(allOnMain);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kPerThread));
        // Order is promised per posting thread; the threads may interleave.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(s[static_cast<std::size_t>(i)], i);
    }
}

TEST(MainThreadQueueTest, WorkPostedWhileRunningWaitsForTheNextFrame) {
    Mivo::platform::MainThreadQueue queue;
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    // The piece posted from inside the first one is left for the next call, so work that posts
    // itself again cannot hold up a frame.
    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
