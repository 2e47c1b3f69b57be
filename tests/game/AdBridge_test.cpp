// The game's ad bridge: the line of every listener callback, and which placement and
// listener each of its operations hands to the facade.
#include <gtest/gtest.h>

#include "game/Adcontrol.h"
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/Access.h"
#include "sdk/testing/ResetProcessState.h"
#include "tests/game/GameFixture.h"
#include "tests/support/FakeController.h"

namespace {

using Mivo::advertisement::AdvertManager;
using Mivo::platform::LogLevel;
using testsupport::FakeController;

class AdBridgeTest : public gametest::GameFixture {
protected:
    // The bridge on placements of fake units, its first frame run (the two preloads).
    game::Adcontrol& bridge() {
        Mivo::testing::Access::setControllerMaker(&FakeController::make);
        writeAsset("adcfg.json", R"({"vendorList":[{"name":"Admob","appid":"a","notinit":true}],"placeList":[
            {"name":"levelend_it","type":"Interstitial","launchTime":0,"show":true,
             "adList":[{"source":"Admob","adid":"inter","loadSecond":0,"showTimes":0}]},
            {"name":"gethint_rv","type":"RewardVideo","launchTime":0,"show":true,
             "adList":[{"source":"Admob","adid":"reward","loadSecond":0,"showTimes":0}]},
            {"name":"banner_position","type":"Banner","launchTime":0,"show":true,
             "adList":[{"source":"Admob","adid":"banner","loadSecond":0,"showTimes":0}]}]})");
        auto& object = m_engine->createObject("AdBridge");
        auto& b = object.addComponent<game::Adcontrol>();
        frames(1);
        return b;
    }
    FakeController& unit(const std::string& placement) {
        return dynamic_cast<FakeController&>(*AdvertManager::Instance()->getPlacement(placement)->controller(0));
    }
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& c : m_host->callsTo("reportEvent"))
            names.push_back(std::get<std::optional<std::string>>(c.args[2]).value_or(""));
        return names;
    }
};

// Every callback of the three listeners writes its one line at information level under
// the tag "Adcontrol", errors too; type and position are not used.
TEST_F(AdBridgeTest, EveryListenerCallbackWritesItsLine) {
    game::Adcontrol::BannerListener banner;
    game::Adcontrol::InterListener inter;
    game::Adcontrol::RewardListener reward;
    const std::vector<std::pair<std::string, Mivo::advertisement::AdvertListener*>> listeners = {
        {"Banner", &banner}, {"Interstitial", &inter}, {"RewardVideo", &reward}};
    struct Callback {
        std::string line;
        std::function<void(Mivo::advertisement::AdvertListener&)> call;
    };
    const std::vector<Callback> callbacks = {
        {"onAdLoaded", [](auto& l) { l.onAdLoaded(3, "p"); }},
        {"onAdShowed", [](auto& l) { l.onAdShowed(3, "p"); }},
        {"onAdClicked", [](auto& l) { l.onAdClicked(3, "p"); }},
        {"onAdRewarded", [](auto& l) { l.onAdRewarded(5, "p"); }},
        {"onAdError No fill", [](auto& l) { l.onAdError(3, "p", std::string("No fill")); }},
        {"onAdError ", [](auto& l) { l.onAdError(3, "p", std::nullopt); }},
        {"onAdFinished", [](auto& l) { l.onAdFinished(3, "p"); }},
    };
    for (const auto& [kind, listener] : listeners) {
        for (const auto& c : callbacks) {
            log().clear();
            c.call(*listener);
            EXPECT_EQ(log().entries().size(), 1u) << kind << " " << c.line;
            EXPECT_TRUE(log().contains(LogLevel::Info, "MIVOMSG Adcontrol " + kind + " " + c.line)) << kind << " " << c.line;
        }
    }
}

// Each operation asks the facade for its placement with its listener: the unit is asked
// to load (or to show, once loaded), and the unit's answer reaches the listener of that kind.
TEST_F(AdBridgeTest, EachOperationAsksForItsPlacementWithItsListener) {
    struct Op {
        std::string name;
        std::function<void(game::Adcontrol&)> call;
        std::string placement;
        std::string kind;               // the listener that hears the placement
        std::vector<std::string> lines;  // the bridge's own lines
        std::vector<std::string> events;
    };
    const std::vector<Op> ops = {
        {"RequestBanner", &game::Adcontrol::RequestBanner, "banner_position", "Banner", {"RequestBanner"}, {}},
        {"RequestInterstitial", &game::Adcontrol::RequestInterstitial, "levelend_it", "Interstitial", {}, {}},
        {"RequestRewardBasedVideo", &game::Adcontrol::RequestRewardBasedVideo, "gethint_rv", "RewardVideo", {}, {}},
        {"ShowInterstitial", &game::Adcontrol::ShowInterstitial, "levelend_it", "Interstitial", {},
         {"ADSHOW_levelend_it_load"}},
        {"ShowRewardBasedVideo", &game::Adcontrol::ShowRewardBasedVideo, "gethint_rv", "RewardVideo", {},
         {"ADSHOW_gethint_rv_load"}},
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.name);
        Mivo::testing::resetProcessState();
        game::Adcontrol::instance = {};
        m_engine = std::make_unique<Mivo::platform::scene::Engine>();
        m_engine->setScreenSize(720, 1280);
        game::setUpEngine(*m_engine);
        game::Adcontrol& b = bridge();
        FakeController& u = unit(op.placement);
        const int loadsBefore = u.loads;
        log().clear();
        host().clear();

        op.call(b);
        EXPECT_EQ(u.loads, loadsBefore + 1) << "not loaded yet: a load";
        std::vector<std::string> own;
        for (const auto& l : log().lines())
            if (l.rfind("MIVOMSG Adcontrol ", 0) == 0) own.push_back(l.substr(18));
        EXPECT_EQ(own, op.lines);
        std::vector<std::string> facade;
        for (const auto& e : events())
            if (e.rfind("ADSHOW_", 0) == 0) facade.push_back(e);
        EXPECT_EQ(facade, op.events);

        log().clear();
        u.networkLoaded();
        EXPECT_TRUE(log().contains(LogLevel::Info, "MIVOMSG Adcontrol " + op.kind + " onAdLoaded"));

        // Loaded, a request leaves it be and a show shows.
        host().clear();
        op.call(b);
        EXPECT_EQ(u.loads, loadsBefore + 1) << "no second load";
        const bool show = op.name.rfind("Show", 0) == 0;
        EXPECT_EQ(u.shows, show ? 1 : 0);
        if (show) {
            EXPECT_EQ(events().front(), "ADSHOW_" + op.placement + "_show");
            log().clear();
            u.networkShowed();
            EXPECT_TRUE(log().contains(LogLevel::Info, "MIVOMSG Adcontrol " + op.kind + " onAdShowed"));
        }
    }
}

}  // namespace
