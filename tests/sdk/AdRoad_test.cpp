// The road of one event, a level won, from the facade to the sandbox network and back:
// the level-end interstitial is preloaded, shown, and its events come back in order.
#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/MIVOManager.h>
#include "advertisement/AdvertManager.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::sandbox::adnetworks::AdNetworks;
using Mivo::sandbox::adnetworks::ManualSandboxClock;

class AdRoadTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        m_sandboxClock = std::make_shared<ManualSandboxClock>();
        AdNetworks::Options options;
        options.clock = m_sandboxClock;
        options.mainQueue = services().mainQueue;
        Mivo::adnetworks::wireAdNetworks(std::make_shared<AdNetworks>(options));
        const auto assets = std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets";
        writeAsset("gbcfg.json", Mivo::platform::readWholeFile(assets / "gbcfg.json").value_or(""));
        // One unit serves the interstitial, so the road is one controller's.
        writeAsset("adcfg.json", R"({"vendorList":[{"name":"Admob","appid":"admob"}],"placeList":[
            {"name":"levelend_it","type":"Interstitial","playModel":"Rotate","launchTime":1,"show":true,
             "adList":[{"source":"Admob","adid":"levelend-unit","loadSecond":0,"showTimes":1}]}]})");
    }
    void TearDown() override {
        Mivo::sandbox::adnetworks::wiredSandbox()->shutdown();
        ServicesFixture::TearDown();
    }
    // One frame of the app: the networks' time moves, their answers reach the main thread.
    void frames(int n, int msEach = 100) {
        for (int i = 0; i < n; ++i) {
            m_sandboxClock->advance(msEach);
            Mivo::sandbox::adnetworks::wiredSandbox()->settle();
            services().mainQueue->runPending();
            Mivo::sandbox::adnetworks::wiredSandbox()->update();
        }
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& c : m_host->callsTo("reportEvent"))
            out.push_back(std::get<std::optional<std::string>>(c.args[2]).value_or("") + " " +
                          std::get<std::optional<std::string>>(c.args[3]).value_or(""));
        return out;
    }
    std::shared_ptr<ManualSandboxClock> m_sandboxClock;
};

TEST_F(AdRoadTest, PreloadShowAndTheEventsComeBackInOrder) {
    ASSERT_TRUE(MIVOManager::init());
    auto listener = std::make_shared<testsupport::RecordingAdvertListener>();

    EXPECT_FALSE(MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, listener)) << "a preload starts a load";
    frames(10);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"loaded 3 levelend_it"});
    EXPECT_TRUE(MIVOManager::isLoadAdvertment("levelend_it"));

    host().clear();
    log().clear();
    EXPECT_TRUE(MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, listener));
    frames(50);  // the headless sandbox plays the show to its end

    const auto e = events();
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0], "ADSHOW_levelend_it_show reporter,unity");
    EXPECT_EQ(e[1], "Admob-Interstitial reporter,unity|ad-id,levelend-unit|event-name,onAdShow");
    EXPECT_TRUE(log().contains("MIVOMSG AdvertPlacement adver  placement levelend_it onAdShowed"));
    EXPECT_TRUE(log().containsFragment(" showDate touch, reload")) << "showTimes 1 loads the unit again";
    // The unit loads again beside the show on screen; the show's close still arrives.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"loaded 3 levelend_it", "showed 3 levelend_it",
                                                        "loaded 3 levelend_it", "finished 3 levelend_it"}));
    EXPECT_EQ(e.back(), "Admob-Interstitial reporter,unity|ad-id,levelend-unit|event-name,onAdClosed|event-value,AdClosed");
    EXPECT_EQ(Mivo::sandbox::adnetworks::wiredSandbox()->admob().callTexts().empty(), false);
}

// A listener that asks from inside its callback whether the placement is loaded hears
// true on every network: each controller has its ad before it tells the placement.
TEST_F(AdRoadTest, AListenerAskingInsideOnAdLoadedHearsTrueOnEveryNetwork) {
    class AskingListener final : public testsupport::RecordingAdvertListener {
    public:
        void onAdLoaded(int type, const std::string& p) override {
            RecordingAdvertListener::onAdLoaded(type, p);
            answers.push_back(MIVOManager::isLoadAdvertment(p));
        }
        std::vector<bool> answers;
    };
    writeAsset("adcfg.json", R"({"vendorList":[{"name":"TopOn","appid":"t|key"},{"name":"Admob","appid":"admob"},
          {"name":"Unity","appid":"1"}],"placeList":[
        {"name":"it_topon","type":"Interstitial","launchTime":0,"show":true,
         "adList":[{"source":"TopOn","adid":"t-it","loadSecond":0,"showTimes":0}]},
        {"name":"it_admob","type":"Interstitial","launchTime":0,"show":true,
         "adList":[{"source":"Admob","adid":"a-it","loadSecond":0,"showTimes":0}]},
        {"name":"rv_unity","type":"RewardVideo","launchTime":0,"show":true,
         "adList":[{"source":"Unity","adid":"u-rv","loadSecond":0,"showTimes":0}]}]})");
    ASSERT_TRUE(MIVOManager::init());
    for (const std::string placement : {"it_topon", "it_admob", "rv_unity"}) {
        SCOPED_TRACE(placement);
        auto listener = std::make_shared<AskingListener>();
        // The game's preload (the video network readies a placement once it is asked about it).
        EXPECT_FALSE(MIVOManager::loadAdvertmentIfNot(placement, nullptr, listener));
        frames(30);
        ASSERT_FALSE(listener->answers.empty()) << "it loaded";
        EXPECT_EQ(listener->answers, std::vector<bool>(listener->answers.size(), true));
    }
}

}  // namespace
