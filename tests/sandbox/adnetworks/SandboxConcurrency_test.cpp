// The worker-thread networks on a real clock, with the main thread calling in
// while the worker delivers: the guarantees of `destroy` and `clearListener`
// hold whatever the interleaving. Also run by hand under ThreadSanitizer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>
#include <mivo/sandbox/adnetworks/topon/SandboxTopOnSdk.h>
#include "tests/sandbox/adnetworks/AdNetworkTestSupport.h"

namespace {

using namespace Mivo::sandbox::adnetworks;

// Delays of 0 to 2 ms keep the worker delivering while the main thread is still calling in. Fill
// 0.8, click 0.5 and outcome weights 2:1:1 (half completed, a quarter skipped, a quarter failed)
// mix the paths taken. The seed is fixed, but the thread interleaving still differs from run to
// run.
SandboxConfig busy() {
    SandboxConfig c;
    c.seed = 5;
    c.defaults.latencyMs = {0, 1};
    c.defaults.displayMs = {0, 2};
    c.defaults.click = 0.5;
    c.defaults.fill = 0.8;
    c.defaults.outcome = {2, 1, 1};
    return c;
}

// Gives up silently after `tries` yields, so a caller must cope with done() still being false when
// this returns.
void spinUntil(const std::function<bool()>& done, int tries = 2000) {
    for (int i = 0; i < tries && !done(); ++i) std::this_thread::yield();
}

TEST(SandboxConcurrencyTest, NoHandlerOfAnAdObjectRunsOnceItsDestroyHasReturned) {
    admob::SandboxAdmobSdk sdk(std::make_shared<SteadySandboxClock>());
    sdk.configure(busy());
    std::atomic<int> late{0};
    std::atomic<int> heard{0};
    for (int i = 0; i < 150; ++i) {
        auto ad = sdk.createInterstitialAd("i" + std::to_string(i % 3));
        // Shared and captured by value, so each ad's handlers keep their own flag alive even if
        // one of them ran after this loop pass had ended.
        auto gone = std::make_shared<std::atomic<bool>>(false);
        // Generic in its argument, so the same check can be attached to all five events.
        auto check = [gone, &late, &heard](const auto&) {
            ++heard;
            if (gone->load()) ++late;
        };
        ad->onAdLoaded().attach(check);
        ad->onAdFailedToLoad().attach(check);
        ad->onAdOpening().attach(check);
        ad->onAdClosed().attach(check);
        ad->onAdLeavingApplication().attach(check);
        ad->loadAd(admob::AdRequest::Builder().build());
        // A load that gets no fill never becomes ready. The wait then runs out and show() is
        // called on an ad that isn't loaded, which the test allows.
        spinUntil([&] { return ad->isLoaded(); });
        ad->show();
        // Zero to six yields move the moment of destroy() around relative to what the worker is
        // delivering.
        for (int y = 0; y < i % 7; ++y) std::this_thread::yield();
        ad->destroy();
        // Set only after destroy() has returned, so a handler that reads true was running after
        // the return and counts as late.
        gone->store(true);
    }
    sdk.shutdown();
    EXPECT_EQ(late.load(), 0);
    // Without this the test would also pass if no handler had ever run.
    EXPECT_GT(heard.load(), 0);
}

TEST(SandboxConcurrencyTest, AListenerClearedOrReplacedIsNotCalledOnceTheCallHasReturned) {
    topon::SandboxTopOnSdk sdk(std::make_shared<SteadySandboxClock>());
    sdk.configure(busy());
    sdk.initSDK("a", "k");
    auto a = std::make_unique<adnettest::TopOnRecorder>();
    auto b = std::make_unique<adnettest::TopOnRecorder>();
    std::size_t aBefore = 0;
    for (int i = 0; i < 300; ++i) {
        // Even passes set a, odd passes set b, so each pass replaces the other listener while its
        // loads and shows may still be under way.
        auto& now = (i % 2 == 0) ? a : b;
        sdk.interstitial().setListener(now.get());
        const std::string unit = "i" + std::to_string(i % 4);
        sdk.interstitial().loadInterstitialAd(unit, {});
        sdk.interstitial().showInterstitialAd(unit);
        std::this_thread::yield();
    }
    sdk.interstitial().setListener(b.get());
    // Counted only after the call that put b in place has returned. From here on a's count must
    // not move, although a hundred more loads and shows follow.
    aBefore = a->heard.events().size();
    for (int i = 0; i < 100; ++i) {
        sdk.interstitial().loadInterstitialAd("i" + std::to_string(i % 4), {});
        sdk.interstitial().showInterstitialAd("i" + std::to_string(i % 4));
    }
    sdk.interstitial().clearListener(b.get());
    // The same check for clearing: the fifty loads below give the worker events to deliver, and
    // none may reach b.
    const std::size_t bBefore = b->heard.events().size();
    for (int i = 0; i < 50; ++i) sdk.interstitial().loadInterstitialAd("x" + std::to_string(i), {});
    sdk.shutdown();
    EXPECT_EQ(a->heard.events().size(), aBefore);
    EXPECT_EQ(b->heard.events().size(), bBefore);
    // Safe to let the listeners go now: the worker is joined.
    a.reset();
    b.reset();
}

TEST(SandboxConcurrencyTest, APresenterReportsFromItsOwnThreadWhileTheWorkerDelivers) {
    auto player = std::make_shared<adnettest::WatchedPresenter>();
    topon::SandboxTopOnSdk sdk(std::make_shared<SteadySandboxClock>(), player);
    sdk.configure(busy());
    sdk.initSDK("a", "k");
    adnettest::TopOnRecorder heard;
    sdk.rewardedVideo().setListener(&heard);
    std::atomic<bool> stop{false};
    std::thread playerThread([&] {
        std::size_t next = 0;
        while (!stop.load()) {
            // An empty control means there is no presentation number `next` yet, so the thread
            // yields and asks for the same number again.
            if (auto c = player->control(next)) {
                c->click();
                c->close(next % 2 == 0);
                ++next;
            } else {
                std::this_thread::yield();
            }
        }
    });
    // Each load's answer (loaded or failed) is waited for, a second at most, before the show.
    const auto answers = [&] {
        std::size_t n = 0;
        // The prefix matches both "rv loaded" and "rv load failed", so either answer raises the
        // count.
        for (const auto& e : heard.heard.events()) n += e.rfind("rv load", 0) == 0 ? 1u : 0u;
        return n;
    };
    for (int i = 0; i < 100; ++i) {
        // Counted before the load is requested, because with a latency of 0 to 1 ms the worker may
        // answer before the wait begins.
        const std::size_t before = answers();
        sdk.rewardedVideo().loadVideoAd("r1", {});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (answers() == before && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        sdk.rewardedVideo().showVideoAd("r1");
    }
    // The player's thread is stopped and joined before shutdown, so no click or close comes in
    // while the SDK is being taken down.
    stop = true;
    playerThread.join();
    sdk.shutdown();
    sdk.rewardedVideo().clearListener(&heard);
    // The player's thread reported on what the worker presented, and its reports came
    // through: a click and a close each, heard by the listener.
    EXPECT_FALSE(player->shown().empty());
    const auto events = heard.heard.events();
    const auto heardOf = [&](const char* what) {
        return std::count_if(events.begin(), events.end(),
                             [&](const std::string& e) { return e.rfind(what, 0) == 0; });
    };
    EXPECT_GT(heardOf("rv clicked "), 0);
    EXPECT_GT(heardOf("rv closed "), 0);
    EXPECT_LE(heardOf("rv closed "), heardOf("rv loaded ")) << "no ad closes that never loaded";
}

}  // namespace
