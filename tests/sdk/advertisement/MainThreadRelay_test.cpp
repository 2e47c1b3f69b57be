/*
 * Work posted through a relay waits in a shared main-thread queue until runPending() drains it, in
 * posting order whichever stream or thread it came from. Closing a stream or destroying the relay
 * does not pull entries out of the queue; they are skipped when their turn comes. The test thread
 * plays the main thread here, so nothing runs until a test drains the queue itself.
 */
#include "advertisement/MainThreadRelay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

using Mivo::advertisement::MainThreadRelay;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(MainThreadRelayTest, WorkRunsOnTheQueueInPostingOrderAcrossStreams) {
    auto queue = std::make_shared<Mivo::platform::MainThreadQueue>();
    MainThreadRelay relay(queue);
    const auto ad = relay.newStream();
    std::vector<std::string> ran;
    relay.post([&] { ran.push_back("owner 1"); });
    ad.post([&] { ran.push_back("ad 1"); });
    // The join puts the worker's post in the queue before the drain, so the expected order does
    // not depend on thread timing.
    std::thread([&] { relay.post([&] { ran.push_back("owner 2"); }); }).join();
    EXPECT_THAT(ran, IsEmpty());  // nothing before the main thread runs the queue
    queue->runPending();
    EXPECT_THAT(ran, ElementsAre("owner 1", "ad 1", "owner 2"));
}

TEST(MainThreadRelayTest, AClosedStreamDropsWhatItHadQueuedAndWhatComesLater) {
    auto queue = std::make_shared<Mivo::platform::MainThreadQueue>();
    MainThreadRelay relay(queue);
    const auto ad = relay.newStream();
    std::vector<std::string> ran;
    ad.post([&] { ran.push_back("queued"); });
    relay.post([&] { ran.push_back("owner"); });
    ad.close();
    ad.post([&] { ran.push_back("later"); });
    queue->runPending();
    EXPECT_THAT(ran, ElementsAre("owner"));
    EXPECT_FALSE(ad.open());
    EXPECT_TRUE(relay.stream().open());
}

TEST(MainThreadRelayTest, NothingRunsOnceTheOwnerHasGone) {
    auto queue = std::make_shared<Mivo::platform::MainThreadQueue>();
    std::vector<std::string> ran;
    MainThreadRelay::Stream kept;
    {
        MainThreadRelay relay(queue);
        kept = relay.newStream();
        relay.post([&] { ran.push_back("owner"); });
        kept.post([&] { ran.push_back("stream"); });
    }
    kept.post([&] { ran.push_back("after"); });
    // Skipped work still counts: two entries queued before the relay went and one posted after it.
    EXPECT_EQ(queue->runPending(), 3u);
    EXPECT_THAT(ran, IsEmpty());
    EXPECT_FALSE(kept.open());
}

TEST(MainThreadRelayTest, AHandlerCarriesItsArgumentRecordToTheOwner) {
    struct Owner {
        std::vector<int> heard;
        void onValue(const int& v) { heard.push_back(v); }
    } owner;
    auto queue = std::make_shared<Mivo::platform::MainThreadQueue>();
    MainThreadRelay relay(queue);
    const auto handler = relay.stream().relay(&owner, &Owner::onValue);
    std::thread([&] {
        // The loop variable is gone when the queue drains, so hearing 0, 1, 2 means the argument
        // was copied at the call.
        for (int i = 0; i < 3; ++i) handler(i);
    }).join();
    queue->runPending();
    EXPECT_THAT(owner.heard, ElementsAre(0, 1, 2));
}

}  // namespace
