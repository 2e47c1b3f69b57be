// A controller that is gone (its placement let it go) before the network's answer
// runs is never called, whichever network and ad kind; what each network is left with
// afterwards differs and is checked per row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "advertisement/AdvertManager.h"
#include "tests/sdk/advertisement/ControllerRig.h"

namespace {

using namespace controllertest;
using Mivo::advertisement::AdvertManager;
using ::testing::Contains;
using ::testing::IsEmpty;

class ControllerGoneTest : public ControllerRig {};

TEST_F(ControllerGoneTest, AControllerGoneBeforeItsQueuedAnswerRunsIsNeverCalled) {
    struct Row {
        std::string source;
        int type;
        std::string unit;
        // Worker networks hand their answer to the main-thread queue first: the
        // controller goes while it waits there. The video network answers in a frame.
        bool queued;
        std::function<void()> after;  // what the network is left with
    };
    const auto toponNoLongerListens = [this] {
        networks().topon().interstitial().loadInterstitialAd("u2", {});
        networks().topon().banner().loadBannerAd("u2", {});
        networks().topon().rewardedVideo().loadVideoAd("u2", {});
        run(500);
        int answers = 0;
        for (const auto& e : networks().topon().events()) {
            if (e.text.find("Loaded(\"u2\")") == std::string::npos) continue;
            ++answers;
            EXPECT_FALSE(e.delivered) << "gone, it is no longer the client's listener: " << e.text;
        }
        EXPECT_EQ(answers, 3);
    };
    const auto admobAdDestroyed = [this] {
        ASSERT_EQ(networks().admob().callTexts().size(), 1u);
        EXPECT_THAT(networks().admob().callTexts()[0], ::testing::EndsWith("#1.destroy()")) << "it takes its ad with it";
    };
    const auto videoStillAnswers = [this](const std::string& event, bool delivered) {
        return [this, event, delivered] {
            run(500);
            EXPECT_THAT(networks().video().eventTexts(delivered), Contains(event)) << "the network still runs it";
        };
    };
    const Row rows[] = {
        {"TopOn", AdvertManager::ADTYPE_BANNER, "u1", true, toponNoLongerListens},
        {"TopOn", AdvertManager::ADTYPE_INTERSTITIAL, "u1", true, toponNoLongerListens},
        {"TopOn", AdvertManager::ADTYPE_REWARDVIDEO, "u1", true, toponNoLongerListens},
        {"Admob", AdvertManager::ADTYPE_BANNER, "a-1", true, admobAdDestroyed},
        {"Admob", AdvertManager::ADTYPE_INTERSTITIAL, "a-1", true, admobAdDestroyed},
        {"Admob", AdvertManager::ADTYPE_REWARDVIDEO, "a-1", true, admobAdDestroyed},
        {"Unity", AdvertManager::ADTYPE_BANNER, "u-banner", false,
         videoStillAnswers(R"(banner.loadCallback("u-banner"))", true)},
        {"Unity", AdvertManager::ADTYPE_INTERSTITIAL, "u-inter", false, videoStillAnswers(R"(onReady("u-inter"))", false)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.source + " " + AdvertManager::getAdTtypeString(r.type));
        freshNetworks();
        network(r.source).setUnit(r.unit, UnitBehaviour{});
        if (r.source == "Unity") startVideo();
        auto c = make(r.source, r.type, unitEntry(r.source, r.unit));
        load(*c);
        if (r.queued) {
            frame();
            m_sandboxClock->advance(500);
            networks().settle();
            ASSERT_EQ(services().mainQueue->pending(), 1u) << "the answer is on its way";
        }
        clearRecords();
        c.reset();
        frame();
        r.after();
        EXPECT_THAT(lines(), IsEmpty());
        EXPECT_THAT(m_placement->heard, IsEmpty());
    }
}

}  // namespace
