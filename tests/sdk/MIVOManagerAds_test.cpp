#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/MIVOManager.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::advertisement::AdvertManager;
using Mivo::advertisement::AdvertPlacement;
using Mivo::platform::LogLevel;
using testsupport::FakeController;

using testsupport::kManagerTag;

// A component of the caller's scene object that hears the placement.
class ListeningComponent final : public Mivo::platform::scene::Component, public testsupport::RecordingAdvertListener {};

class FacadeTest : public testsupport::ServicesFixture {
protected:
    void start() {
        Mivo::testing::Access::setControllerMaker(&FakeController::make);
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
        writeAsset("adcfg.json", R"({"vendorList":[{"name":"Unity","appid":"1","notinit":true}],"placeList":[
            {"name":"levelend_it","type":"Interstitial","launchTime":0,"show":true,
             "adList":[{"source":"Unity","adid":"video","loadSecond":0,"showTimes":0}]}]})");
        ASSERT_TRUE(MIVOManager::init());
        log().clear();
    }
    FakeController& unit() {
        return dynamic_cast<FakeController&>(*AdvertManager::Instance()->getPlacement("levelend_it")->controller(0));
    }
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& c : m_host->callsTo("reportEvent"))
            names.push_back(std::get<std::optional<std::string>>(c.args[2]).value_or(""));
        return names;
    }
    std::shared_ptr<testsupport::RecordingAdvertListener> m_listener =
        std::make_shared<testsupport::RecordingAdvertListener>();
};

TEST_F(FacadeTest, BeforeInitEveryOperationSaysSoAndReturnsFalse) {
    const std::vector<std::pair<std::string, std::function<bool()>>> ops = {
        {"isLoadAdvertment", [] { return MIVOManager::isLoadAdvertment("levelend_it"); }},
        {"loadAdvertment", [] { return MIVOManager::loadAdvertment("levelend_it", nullptr); }},
        {"loadAdvertment", [&] { return MIVOManager::loadAdvertment("levelend_it", nullptr, m_listener); }},
        {"showAdvertment", [] { return MIVOManager::showAdvertment("levelend_it", nullptr); }},
        {"showAdvertment", [&] { return MIVOManager::showAdvertment("levelend_it", nullptr, m_listener); }},
        {"showOrLoadAdvertment", [] { return MIVOManager::showOrLoadAdvertment("levelend_it", nullptr); }},
        {"showOrLoadAdvertment", [&] { return MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener); }},
        {"loadAdvertmentIfNot", [] { return MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr); }},
        {"loadAdvertmentIfNot", [&] { return MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, m_listener); }},
    };
    for (const auto& [name, op] : ops) {
        log().clear();
        EXPECT_FALSE(op()) << name;
        EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag + name +
                                                         " placement levelend_it before MIVOManager init, the SDK is not started"});
    }
    EXPECT_TRUE(hostCalls().empty()) << "no event before the SDK is started";
}

TEST_F(FacadeTest, UnknownPlacements) {
    start();
    EXPECT_FALSE(MIVOManager::isLoadAdvertment("x"));
    EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag + "can not find placement name x"});
    log().clear();
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertment("x", nullptr, m_listener));
    EXPECT_EQ(log().count(kManagerTag + "can not find placement name x"), 2u);
    EXPECT_EQ(events(), std::vector<std::string>{"ADSHOW_x_load"});
    log().clear();
    EXPECT_FALSE(MIVOManager::loadAdvertmentIfNot("x", nullptr));
    EXPECT_EQ(log().count(kManagerTag + "can not find placement name x"), 2u);
}

TEST_F(FacadeTest, ShowOrLoadShowsWhenLoadedAndLoadsOtherwise) {
    start();
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener));
    EXPECT_EQ(events(), std::vector<std::string>{"ADSHOW_levelend_it_load"});
    EXPECT_EQ(unit().loads, 1);
    EXPECT_TRUE(log().contains(kManagerTag + "isLoadAdvertment placement levelend_it return False"));

    unit().networkLoaded();
    host().clear();
    EXPECT_TRUE(MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener));
    const auto names = events();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "ADSHOW_levelend_it_show") << "reported before the show";
    EXPECT_EQ(unit().shows, 1);
    unit().networkShowed();
    EXPECT_EQ(m_listener->heard.back(), "showed 3 levelend_it");

}

// A loaded placement whose unit refuses the show: the facade reports the show, takes the
// show path (no load), and answers what the placement's show answered.
TEST_F(FacadeTest, ALoadedPlacementWhoseShowFailsAnswersFalseOnTheShowPath) {
    start();
    unit().networkLoaded();
    unit().refuseShow = true;
    host().clear();
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener));
    EXPECT_EQ(events(), std::vector<std::string>{"ADSHOW_levelend_it_show"});
    EXPECT_EQ(unit().shows, 1);
    EXPECT_EQ(unit().loads, 0) << "not the load path";
    EXPECT_FALSE(MIVOManager::showAdvertment("levelend_it", nullptr, m_listener));
    EXPECT_EQ(unit().shows, 2);
}

TEST_F(FacadeTest, LoadIfNot) {
    start();
    EXPECT_FALSE(MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, m_listener));
    EXPECT_EQ(unit().loads, 1);
    unit().networkLoaded();
    EXPECT_TRUE(MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, m_listener));
    EXPECT_EQ(unit().loads, 1) << "no second load";
    EXPECT_TRUE(MIVOManager::isLoadAdvertment("levelend_it"));
}

TEST_F(FacadeTest, TheFirstFamilyFindsTheListenerOnTheSceneObject) {
    start();
    Mivo::platform::scene::Engine engine;
    auto& plain = engine.createObject("plain");
    auto& listening = engine.createObject("listening");
    auto* component = &listening.addComponent<ListeningComponent>();

    EXPECT_TRUE(MIVOManager::loadAdvertment("levelend_it", plain.shared_from_this()));
    EXPECT_TRUE(unit().sceneObjectStored()) << "the placement still receives the object";
    unit().networkLoaded();
    EXPECT_TRUE(m_listener->heard.empty());

    EXPECT_TRUE(MIVOManager::showAdvertment("levelend_it", listening.shared_from_this()));
    unit().networkShowed();
    EXPECT_EQ(component->heard, std::vector<std::string>{"showed 3 levelend_it"});
    EXPECT_FALSE(MIVOManager::loadAdvertment("nothing", nullptr));
}

TEST_F(FacadeTest, PlacementFromACallbackParameter) {
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam("levelend_it|2"), "levelend_it");
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam("levelend_it"), "levelend_it");
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam("|x"), "");
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam(std::nullopt), std::nullopt);
}

}  // namespace
