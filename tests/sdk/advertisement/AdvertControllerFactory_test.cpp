#include <mivo/advertisement/AdvertControllerFactory.h>

#include <gtest/gtest.h>

#include <typeindex>

#include <mivo/advertisement/AdvertManager.h>
#include "advertisement/admob/AdvertAdmobBannerController.h"
#include "advertisement/admob/AdvertAdmobInterstitialController.h"
#include "advertisement/admob/AdvertAdmobRewardedVideoController.h"
#include "advertisement/topon/AdvertTopOnBannerController.h"
#include "advertisement/topon/AdvertTopOnInterstitialController.h"
#include "advertisement/topon/AdvertTopOnRewardedVideoController.h"
#include "advertisement/video/AdvertUnityBannerController.h"
#include "advertisement/video/AdvertUnityInterstitialController.h"
#include "advertisement/video/AdvertUnityRewardedVideoController.h"
#include "tests/sdk/advertisement/ControllerRig.h"

namespace {

using namespace Mivo::advertisement;
using Outcome = AdvertControllerFactory::Outcome;

class AdvertControllerFactoryTest : public controllertest::ControllerRig {};

TEST_F(AdvertControllerFactoryTest, TheSourceAndTheAdTypeChooseTheClass) {
    struct Row {
        std::string source;
        int type;
        std::type_index made;
        int controllerType;  // FullVideo units are interstitial controllers
    };
    const std::vector<Row> rows = {
        {"TopOn", 2, typeid(AdvertTopOnBannerController), 2},
        {"TopOn", 3, typeid(AdvertTopOnInterstitialController), 3},
        {"TopOn", 6, typeid(AdvertTopOnInterstitialController), 3},
        {"TopOn", 5, typeid(AdvertTopOnRewardedVideoController), 5},
        {"Admob", 2, typeid(AdvertAdmobBannerController), 2},
        {"Admob", 3, typeid(AdvertAdmobInterstitialController), 3},
        {"Admob", 6, typeid(AdvertAdmobInterstitialController), 3},
        {"Admob", 5, typeid(AdvertAdmobRewardedVideoController), 5},
        {"Unity", 2, typeid(AdvertUnityBannerController), 2},
        {"Unity", 3, typeid(AdvertUnityInterstitialController), 3},
        {"Unity", 6, typeid(AdvertUnityInterstitialController), 3},
        {"Unity", 5, typeid(AdvertUnityRewardedVideoController), 5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.source + " " + std::to_string(r.type));
        auto result = AdvertControllerFactory::make(r.source, r.type, controllertest::unitEntry(r.source, "u1"), "app",
                                                    "desc", false);
        ASSERT_EQ(result.outcome, Outcome::Made);
        ASSERT_TRUE(result.controller);
        const AdvertBaseController& c = *result.controller;
        EXPECT_EQ(std::type_index(typeid(c)), r.made);
        EXPECT_EQ(c.type(), r.controllerType);
        EXPECT_EQ(c.source(), r.source);
        EXPECT_EQ(c.state(), AdvertBaseController::STATE_IDLE);
    }
}

TEST_F(AdvertControllerFactoryTest, UnknownSourcesAndTypesMakeNothing) {
    for (const std::string source : {"TopOn", "Admob", "Unity"}) {
        for (int type : {0, 1, 4, 7, -2}) {
            auto result = AdvertControllerFactory::make(source, type, controllertest::unitEntry(source, "u1"), "app",
                                                        "desc", false);
            EXPECT_EQ(result.outcome, Outcome::UnknownType) << source << " " << type;
            EXPECT_FALSE(result.controller);
        }
    }
    for (const std::string source : {"vivo", "GDT", "TT", "topon", "UNITY", ""}) {
        auto result = AdvertControllerFactory::make(source, 3, controllertest::unitEntry(source, "u1"), "app", "desc",
                                                    false);
        EXPECT_EQ(result.outcome, Outcome::UnknownSource) << source;
        EXPECT_FALSE(result.controller);
    }
}

TEST_F(AdvertControllerFactoryTest, DebugModeLeavesTheUnitIdsOfTopOnAndTheVideoNetworkAlone) {
    startVideo();
    for (const std::string source : {"TopOn", "Unity"}) {
        for (int type : {2, 3, 5}) {
            SCOPED_TRACE(source + " " + std::to_string(type));
            network(source).clearRecords();
            auto c = make(source, type, controllertest::unitEntry(source, "cfg-unit"), /*debug*/ true);
            c->load(nullptr, {});
            c->Loaded();
            const auto calls = network(source).callTexts();
            const bool asked = std::any_of(calls.begin(), calls.end(),
                                           [](const std::string& t) { return t.find("\"cfg-unit\"") != std::string::npos; });
            EXPECT_TRUE(asked);
        }
    }
}

}  // namespace
