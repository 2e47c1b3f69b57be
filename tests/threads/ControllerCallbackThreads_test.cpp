// Callbacks that arrive on other threads, many at once: they reach the
// controllers on the main thread, in the order each thread delivered them, and
// never reach a controller that has gone. Run under ThreadSanitizer as well
// (the "threads" label).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include "advertisement/AdvertControllerFactory.h"
#include "advertisement/AdvertManager.h"
#include "advertisement/topon/AdvertTopOnBannerController.h"
#include "advertisement/topon/AdvertTopOnInterstitialController.h"
#include "advertisement/topon/AdvertTopOnRewardedVideoController.h"
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::advertisement;

// Every line with the thread that wrote it.
class ThreadedLog final : public Mivo::platform::LogSink {
public:
    // Called from several threads at once, hence the lock. The line is copied because the view may
    // not outlive the call.
    void write(Mivo::platform::LogLevel, std::string_view line) override {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(std::this_thread::get_id(), std::string(line));
    }
    // Returns a copy made under the lock, so a test can walk it while other threads go on writing.
    std::vector<std::pair<std::thread::id, std::string>> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::size_t size() const {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::thread::id, std::string>> m_lines;
};

Mivo::Json unit(const std::string& id) {
    return {{"source", "TopOn"}, {"adid", id}, {"loadSecond", 0}, {"showTimes", 0}};
}

// Gives the test the concrete class, whose callbacks it calls directly, and hands it the
// ownership. T must be the class that the factory makes for this type, as the cast yields null
// otherwise.
template <class T>
std::unique_ptr<T> make(int type, const std::string& id) {
    auto made = AdvertControllerFactory::make("TopOn", type, unit(id), "app", "desc", false);
    return std::unique_ptr<T>(dynamic_cast<T*>(made.controller.release()));
}

class ControllerCallbackThreadsTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        m_threadedLog = std::make_shared<ThreadedLog>();
        // Must follow the base SetUp(), which wires a log of its own. From here on log() still
        // returns that earlier sink, so these tests read m_threadedLog.
        services().log = m_threadedLog;
    }
    void TearDown() override {
        // The networks stop before the services they deliver through are unwired. The pointer is
        // null when a test never called wireNetworks().
        if (m_networks) m_networks->shutdown();
        ServicesFixture::TearDown();
    }
    // The networks post to the main queue of the services wired now, so this comes after SetUp().
    // The clock decides whether time moves by hand or by itself.
    void wireNetworks(std::shared_ptr<Mivo::sandbox::adnetworks::SandboxClock> clock) {
        m_networks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>(
            Mivo::sandbox::adnetworks::AdNetworks::Options{std::move(clock), nullptr, services().mainQueue});
        Mivo::adnetworks::wireAdNetworks(m_networks);
        m_networks->topon().initSDK("a1", "k1");
    }
    std::shared_ptr<ThreadedLog> m_threadedLog;
    std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks> m_networks;
};

// 9,000 callbacks from three threads of their own, as the network's Java layer
// may call from any thread, and 1,000 from the network's worker, all at once.
TEST_F(ControllerCallbackThreadsTest, TenThousandCallbacksFromSeveralThreadsArriveOnTheMainThreadInOrder) {
    auto clock = std::make_shared<Mivo::sandbox::adnetworks::ManualSandboxClock>();
    wireNetworks(clock);
    Mivo::sandbox::adnetworks::UnitBehaviour refreshing;
    // With no latency and a refresh each millisecond, one step of the manual clock brings one
    // refresh.
    refreshing.latencyMs = {0, 0};
    refreshing.refreshMs = 1;
    m_networks->topon().setUnit("b1", refreshing);

    auto banner = make<AdvertTopOnBannerController>(AdvertManager::ADTYPE_BANNER, "b1");
    auto inter = make<AdvertTopOnInterstitialController>(AdvertManager::ADTYPE_INTERSTITIAL, "i1");
    auto rewarded = make<AdvertTopOnRewardedVideoController>(AdvertManager::ADTYPE_REWARDVIDEO, "r1");
    banner->load(nullptr, {});
    // settle() lets the network's work finish and runPending() runs what it queued; that may start
    // more work, so the two alternate. The clock stands still here.
    for (int i = 0; i < 20; ++i) {
        m_networks->settle();
        services().mainQueue->runPending();
    }
    ASSERT_EQ(banner->state(), AdvertBaseController::STATE_LOADED);  // up, and refreshing every millisecond

    constexpr int kPerThread = 3000;
    constexpr int kRefreshes = 1000;
    // Shared by the three threads, which just read it.
    const Mivo::adnetworks::topon::AdInfo info;
    std::atomic<int> running{3};
    std::vector<std::thread> threads;
    // Each thread has its own controller and its own label, "t0-17" for instance, so its order can
    // be checked apart from the others.
    threads.emplace_back([&] {
        for (int n = 0; n < kPerThread; ++n) banner->onBannerImpression("t0-" + std::to_string(n), info);
        --running;
    });
    threads.emplace_back([&] {
        for (int n = 0; n < kPerThread; ++n) inter->onInterstitialVideoStarted("t1-" + std::to_string(n), info);
        --running;
    });
    threads.emplace_back([&] {
        for (int n = 0; n < kPerThread; ++n) rewarded->onRewardedVideoPlayEnded("t2-" + std::to_string(n), info);
        --running;
    });
    // The main thread's frames meanwhile: the clock moves, the queue runs.
    const std::size_t before = m_threadedLog->size();
    // Settling after each single millisecond keeps refreshes from piling up, so 1000 steps give
    // 1000 of them. The queue is drained here while the three threads are still filling it.
    for (int ms = 0; ms < kRefreshes; ++ms) {
        clock->advance(1);
        m_networks->settle();
        services().mainQueue->runPending();
    }
    // Joined before the last drain below; a callback queued after that drain would be missing from
    // the counts.
    for (auto& t : threads) t.join();
    EXPECT_EQ(running.load(), 0);
    // Ends the refreshing. The clock no longer moves, so the last drain adds leftovers but no new
    // refresh.
    m_networks->topon().banner().removeBannerAd("b1");
    m_networks->settle();
    services().mainQueue->runPending();

    const auto all = m_threadedLog->lines();
    const auto main = std::this_thread::get_id();
    std::map<std::string, int> next;  // per delivering thread: the sequence number expected next
    int refreshes = 0;
    int fromThreads = 0;
    const std::map<std::string, std::string> prefixes = {
        {"t0", "MIVOMSG TopOnBannerController adver Developer callback onAdImpress :t0-"},
        {"t1", "MIVOMSG TopOnIntersController adver Developer callback onInterstitialAdStartPlayingVideo :t1-"},
        {"t2", "MIVOMSG TopOnRewaredController adver Developer onRewardedVideoAdPlayEnd------ t2-"}};
    // Starts at the mark taken before the loop, which leaves out the lines from loading the
    // banner.
    for (std::size_t i = before; i < all.size(); ++i) {
        const auto& [thread, line] = all[i];
        // rfind() with position 0 asks whether the line starts with the text. Lines without the
        // SDK's tag are not checked.
        if (line.rfind("MIVOMSG ", 0) != 0) continue;
        // A callback handled directly on its delivering thread would show that thread's id here.
        EXPECT_EQ(thread, main) << line;
        if (line == "MIVOMSG TopOnBannerController adver Developer callback onAdAutoRefresh :b1") {
            ++refreshes;
            continue;
        }
        bool matched = false;
        for (const auto& [who, prefix] : prefixes) {
            if (line.rfind(prefix, 0) != 0) continue;
            matched = true;
            ++fromThreads;
            // The prefix ends just before the number: a line ending in "t1-42" leaves "42".
            const int n = std::stoi(line.substr(prefix.size()));
            // A label not seen before starts at 0 in the map, which is the first number sent.
            EXPECT_EQ(n, next[who]) << who << " out of order";
            // Continues from the number seen, so one gap fails once: after 5, a 7 fails against 6,
            // then 8 passes.
            next[who] = n + 1;
        }
        // An SDK line that is neither a refresh nor one of the three callbacks fails the test.
        EXPECT_TRUE(matched) << line;
    }
    EXPECT_EQ(fromThreads, 3 * kPerThread);
    EXPECT_EQ(refreshes, kRefreshes);
    // The last number sent is 2999, so the next expected one must be 3000.
    for (const auto& [who, prefix] : prefixes) EXPECT_EQ(next[who], kPerThread) << who;
}

// Controllers made, loading and destroyed while the TopOn and AdMob workers
// deliver on a real clock: nothing is heard from a controller once it has gone.
TEST_F(ControllerCallbackThreadsTest, ControllersThatGoWhileTheirNetworksDeliverAreNeverCalledAgain) {
    wireNetworks(std::make_shared<Mivo::sandbox::adnetworks::SteadySandboxClock>());
    Mivo::sandbox::adnetworks::SandboxConfig busy;
    busy.seed = 3;
    // Delays of at most a millisecond put deliveries close to the moment a controller is
    // destroyed.
    busy.defaults.latencyMs = {0, 1};
    busy.defaults.displayMs = {0, 1};
    busy.defaults.fill = 0.7;
    busy.defaults.click = 0.5;
    m_networks->topon().configure(busy);
    m_networks->admob().configure(busy);

    const std::vector<std::pair<std::string, int>> kinds = {
        {"TopOn", AdvertManager::ADTYPE_INTERSTITIAL}, {"TopOn", AdvertManager::ADTYPE_REWARDVIDEO},
        {"TopOn", AdvertManager::ADTYPE_BANNER},       {"Admob", AdvertManager::ADTYPE_INTERSTITIAL},
        {"Admob", AdvertManager::ADTYPE_REWARDVIDEO},  {"Admob", AdvertManager::ADTYPE_BANNER}};
    std::vector<std::pair<std::string, std::size_t>> gone;  // unit id, log size when it went
    for (int round = 0; round < 120; ++round) {
        // The six kinds take turns, so 120 rounds give each of them 20 controllers.
        const auto& [source, type] = kinds[static_cast<std::size_t>(round) % kinds.size()];
        // A new id per round ties a log line to one controller.
        const std::string id = "u" + std::to_string(round);
        Mivo::Json cfg = {{"source", source}, {"adid", id}, {"loadSecond", 0}, {"showTimes", 1}};
        auto c = AdvertControllerFactory::make(source, type, cfg, "app", "desc", false).controller;
        ASSERT_TRUE(c);
        c->load(nullptr, {});
        // Zero to eight frames, so controllers go at different stages. Rounds 0, 9 and 18 destroy
        // theirs straight after load().
        for (int spin = 0; spin < round % 9; ++spin) {
            services().mainQueue->runPending();
            if (c->state() == AdvertBaseController::STATE_LOADED) c->show(nullptr, {});
            std::this_thread::yield();
        }
        // The order matters: what the destructor logs falls before the mark, while tasks still
        // queued for this controller run after it and would show up past the mark.
        c.reset();
        gone.emplace_back(id, m_threadedLog->size());
        services().mainQueue->runPending();
    }
    // Once the networks have stopped, a last drain runs the deliveries still queued, so they are
    // in the log before it is searched.
    m_networks->shutdown();
    services().mainQueue->runPending();

    const auto all = m_threadedLog->lines();
    for (const auto& [id, at] : gone) {
        // The closing space keeps "u1" from matching the lines of "u12".
        const std::string marker = " ID " + id + " ";
        // Lines before the mark are from the controller's lifetime and may name it.
        for (std::size_t i = at; i < all.size(); ++i)
            EXPECT_EQ(all[i].second.find(marker), std::string::npos) << id << " heard after it went: " << all[i].second;
    }
}

}  // namespace
