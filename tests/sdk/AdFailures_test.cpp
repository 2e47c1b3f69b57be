// The failures a game hears: each unit's failed load or show reaches a listener that also
// implements AdvertFailureListener, with the network, the unit id and the network's text,
// on the sandbox networks behind the real controllers.
#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/MIVOManager.h>
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::sandbox::adnetworks::AdNetworks;
using Mivo::sandbox::adnetworks::ManualSandboxClock;
using testsupport::RecordingFailureListener;

class AdFailuresTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        m_sandboxClock = std::make_shared<ManualSandboxClock>();
        AdNetworks::Options options;
        options.clock = m_sandboxClock;
        options.mainQueue = services().mainQueue;
        m_networks = std::make_shared<AdNetworks>(options);
        Mivo::adnetworks::wireAdNetworks(m_networks);
        writeAsset("adcfg.json", R"({"vendorList":[{"name":"TopOn","appid":"t|key"},{"name":"Admob","appid":"admob"},
              {"name":"Unity","appid":"1"}],"placeList":[
            {"name":"rv_topon","type":"RewardVideo","launchTime":0,"show":true,
             "adList":[{"source":"TopOn","adid":"t-rv","loadSecond":0,"showTimes":0}]},
            {"name":"rv_admob","type":"RewardVideo","launchTime":0,"show":true,
             "adList":[{"source":"Admob","adid":"a-rv","loadSecond":0,"showTimes":0}]},
            {"name":"it_unity","type":"Interstitial","launchTime":0,"show":true,
             "adList":[{"source":"Unity","adid":"u-it","loadSecond":0,"showTimes":0}]},
            {"name":"banner_admob","type":"Banner","launchTime":0,"show":true,
             "adList":[{"source":"Admob","adid":"a-banner","loadSecond":0,"showTimes":0}]},
            {"name":"rv_two","type":"RewardVideo","launchTime":0,"show":true,
             "adList":[{"source":"TopOn","adid":"t-rv","loadSecond":0,"showTimes":0},
                       {"source":"Admob","adid":"a-rv","loadSecond":0,"showTimes":0}]}]})");
    }
    void TearDown() override {
        m_networks->shutdown();
        ServicesFixture::TearDown();
    }
    void unit(const std::string& source, const std::string& id, const std::string& entry) {
        std::vector<std::string> faults;
        ASSERT_TRUE(m_networks->configureUnit(source, id, entry, &faults)) << ::testing::PrintToString(faults);
    }
    // Frames of the app: the networks' time moves and their answers reach the main thread.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_sandboxClock->advance(100);
            m_networks->settle();
            services().mainQueue->runPending();
            m_networks->update();
        }
    }
    std::shared_ptr<ManualSandboxClock> m_sandboxClock;
    std::shared_ptr<AdNetworks> m_networks;
};

TEST_F(AdFailuresTest, EachNetworksFailedLoadOrShowReachesTheListenerWithTheUnitAndTheText) {
    struct Case {
        std::string what;
        std::string source, unitId, entry;  // what the sandbox unit does
        std::string placement;
        bool show;  // load, then show once loaded
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"TopOn, no fill", "TopOn", "t-rv", R"({"fill":false,"errorCode":4001,"error":"No fill"})", "rv_topon", false,
         {"load failed 5 rv_topon TopOn t-rv No fill"}},
        {"AdMob banner, no fill (the controller's own text)", "Admob", "a-banner",
         R"({"fill":false,"errorCode":3,"error":"No fill"})", "banner_admob", false,
         {"load failed 2 banner_admob Admob a-banner errcode No fill"}},
        {"TopOn rewarded, the play fails", "TopOn", "t-rv", R"({"outcome":"failed","showError":"Video broken"})",
         "rv_topon", true, {"loaded 5 rv_topon", "show failed 5 rv_topon TopOn t-rv Video broken"}},
        {"AdMob rewarded, the show fails", "Admob", "a-rv", R"({"outcome":"failed","showError":"Ad failed to show"})",
         "rv_admob", true, {"loaded 5 rv_admob", "show failed 5 rv_admob Admob a-rv Ad failed to show"}},
        {"video network, the show fails", "Unity", "u-it", R"({"outcome":"failed"})", "it_unity", true,
         // and the network makes the placement ready again
         {"loaded 3 it_unity", "show failed 3 it_unity Unity u-it AdvertUnityInterstitial Failed", "loaded 3 it_unity"}},
        {"video network, no fill (its error carries no placement)", "Unity", "u-it", R"({"fill":false,"error":"No fill"})",
         "it_unity", false, {"load failed 3 it_unity Unity u-it No fill"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a fresh start and fresh networks.
        TearDown();
        SetUp();
        unit(c.source, c.unitId, c.entry);
        ASSERT_TRUE(MIVOManager::init());
        auto listener = std::make_shared<RecordingFailureListener>();
        EXPECT_TRUE(MIVOManager::loadAdvertment(c.placement, nullptr, listener));
        frames(30);
        if (c.show) {
            ASSERT_TRUE(MIVOManager::isLoadAdvertment(c.placement));
            MIVOManager::showAdvertment(c.placement, nullptr, listener);
            frames(100);
        }
        // Never the listener's onAdError: that stays as silent as it always was.
        EXPECT_EQ(listener->heard, c.heard);
    }
}

// Told per unit: one unit of the slot failing is not the slot failing, and the listener
// learns which one it was while the other serves.
TEST_F(AdFailuresTest, OneUnitFailsWhileTheOtherLoads) {
    unit("TopOn", "t-rv", R"({"fill":false,"error":"No fill"})");
    ASSERT_TRUE(MIVOManager::init());
    auto listener = std::make_shared<RecordingFailureListener>();
    EXPECT_TRUE(MIVOManager::loadAdvertment("rv_two", nullptr, listener));
    frames(30);
    EXPECT_EQ(listener->heard.size(), 2u);
    EXPECT_NE(std::find(listener->heard.begin(), listener->heard.end(), "load failed 5 rv_two TopOn t-rv No fill"),
              listener->heard.end());
    EXPECT_NE(std::find(listener->heard.begin(), listener->heard.end(), "loaded 5 rv_two"), listener->heard.end());
    EXPECT_TRUE(MIVOManager::isLoadAdvertment("rv_two"));
}

// A listener of the six callbacks only is told nothing of a failure, as before;
// the placement's line names it all the same.
TEST_F(AdFailuresTest, AListenerWithoutTheFailureInterfaceHearsNothing) {
    unit("TopOn", "t-rv", R"({"fill":false,"error":"No fill"})");
    ASSERT_TRUE(MIVOManager::init());
    auto listener = std::make_shared<testsupport::RecordingAdvertListener>();
    EXPECT_TRUE(MIVOManager::loadAdvertment("rv_topon", nullptr, listener));
    frames(30);
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(log().contains("MIVOMSG AdvertPlacement adver  placement rv_topon onAdError No fill"));
}

}  // namespace
