// The fluid's workers: the pool runs every task of every pass once, on its threads and the
// calling one, and a worker held up holds up no more than its task; and a scene poured with
// 1, 2, 3 or 4 workers gives the same positions bit for bit. In the "threads" label, so the
// ThreadSanitizer build runs them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bench/WaterBenchScene.h"
#include <mivo/platform/water/WorkerPool.h>

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace waterworkerstest {

using namespace Mivo::platform::water;

TEST(WaterWorkersTest, ThePoolRunsEveryTaskOfEveryPassOnce) {
    for (const int workers : {1, 2, 4}) {
        SCOPED_TRACE(workers);
        WorkerPool pool(workers);
        EXPECT_EQ(pool.workers(), workers);
        std::vector<std::atomic<int>> runs(64);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        // Passes back to back (as in a step), and after pauses long enough for the workers
        // to fall asleep; of every size, none and one included.
        for (int pass = 0; pass < 400; ++pass) {
            const std::size_t tasks = static_cast<std::size_t>(pass % 66) % 65;
            for (auto& r : runs) r.store(0);
            pool.run(tasks, [&](std::size_t t) {
                runs[t].fetch_add(1);
                std::lock_guard<std::mutex> lock(mutex);
                threads.insert(std::this_thread::get_id());
            });
            for (std::size_t t = 0; t < runs.size(); ++t) ASSERT_EQ(runs[t].load(), t < tasks ? 1 : 0) << "pass " << pass;
            if (pass % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_LE(threads.size(), static_cast<std::size_t>(workers));
        if (workers == 1) {
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        }
    }
}

// Each thread starts on a share of its own; a worker held up in its share (by another
// program, say) leaves the rest of it to the calling thread instead of holding up the pass.
TEST(WaterWorkersTest, AWorkerHeldUpLeavesTheRestOfItsShareToTheCallingThread) {
    WorkerPool pool(2);
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::atomic<int>> runs(8);
        std::vector<std::thread::id> ranOn(8);
        pool.rouse();
        // Tasks 0-3 are the calling thread's share, 4-7 the worker's. The worker, in task 4,
        // holds on until the rest of its share has been run by someone else (or 10 s pass).
        pool.run(8, [&](std::size_t t) {
            if (t == 4 && std::this_thread::get_id() != caller) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (runs[5].load() + runs[6].load() + runs[7].load() < 3 && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            }
            ranOn[t] = std::this_thread::get_id();
            runs[t].fetch_add(1);
        });
        // Every task ran once, the held-up one too: the pass waited for it.
        for (std::size_t t = 0; t < runs.size(); ++t) EXPECT_EQ(runs[t].load(), 1) << "task " << t;
        for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(ranOn[t], caller) << "task " << t;
        for (std::size_t t = 5; t < 8; ++t) EXPECT_EQ(ranOn[t], caller) << "task " << t;
    }
}

// The positions' bits after ten seconds of the measuring scene with 6000 drops let go at once
// as a block as wide as the box: it falls, strikes the floor and sloshes, enough drops in
// play for the workers to take every pass.
std::uint64_t positionsHash(int workers) {
    constexpr int kDrops = 6000;
    static_assert(kDrops >= WorkerPool::kWorthFrom, "fewer drops would step in place");
    WaterSettings settings;
    settings.workers = workers;
    waterbench::BoxScene scene(kDrops, settings);
    settings.storeSize = kDrops;
    settings.releaseWidth = 9.6f;
    settings.spawnerPosition = {0.0f, 0.3f};
    settings.launchVelocity = {0.0f, 0.0f};
    EXPECT_TRUE(scene.kit->configure(settings));
    EXPECT_EQ(scene.kit->workers(), workers);
    EXPECT_EQ(scene.kit->fullRelease(), kDrops);
    for (int step = 0; step < 600; ++step) scene.world.step();
    std::uint64_t h = 1469598103934665603ull;
    for (DropId d = 0; d < kDrops; ++d) {
        const Vec2 p = scene.kit->position(d);
        for (const float v : {p.x, p.y}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    EXPECT_EQ(scene.kit->activeDrops().size(), static_cast<std::size_t>(kDrops));
    return h;
}

TEST(WaterWorkersTest, AnyNumberOfWorkersGivesTheSamePositionsBitForBit) {
    const std::uint64_t one = positionsHash(1);
    for (const int workers : {2, 3, 4}) EXPECT_EQ(positionsHash(workers), one) << workers << " workers";
}

TEST(WaterWorkersTest, TheDefaultIsTheCoresUpToFourAndOneForASmallStore) {
    WaterSettings s;
    s.storeSize = 999;
    EXPECT_EQ(s.workerCount(), 1);
    s.storeSize = 1000;
    EXPECT_EQ(s.workerCount(), std::min(4, WorkerPool::cores()));
    s.workers = 3;
    s.storeSize = 10;
    EXPECT_EQ(s.workerCount(), 3);  // asked for, whatever the store
    s.workers = 17;
    EXPECT_FALSE(s.faults().empty());
}

}  // namespace waterworkerstest
