/*
 * Checks how AdvertControllerFactory::make turns a source name, an ad type number and a unit entry
 * into a controller. One table fixes the concrete class, reported type and state of a fresh
 * controller, and a second test fixes the two outcomes that come without one. The last test drives
 * a controller through a load and then reads the unit id back from the network calls, the
 * analytics events and the log lines, which must agree. The shared rig provides the networks, the
 * records and the make() helper used there.
 */
#include "advertisement/AdvertControllerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeindex>

#include "advertisement/AdvertManager.h"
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
        // A std::type_info cannot be copied into a row, so its std::type_index wrapper is stored
        // and compared instead.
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
        // These two are assertions, not expectations, because the controller is dereferenced right
        // after; a failure leaves the whole test, so the remaining rows go unchecked.
        ASSERT_EQ(result.outcome, Outcome::Made);
        ASSERT_TRUE(result.controller);
        // Binding a reference to the base class lets typeid look through it to the dynamic type;
        // typeid on the class name would give AdvertBaseController for each row.
        const AdvertBaseController& c = *result.controller;
        EXPECT_EQ(std::type_index(typeid(c)), r.made);
        EXPECT_EQ(c.type(), r.controllerType);
        EXPECT_EQ(c.source(), r.source);
        EXPECT_EQ(c.state(), AdvertBaseController::STATE_IDLE);
    }
}

TEST_F(AdvertControllerFactoryTest, UnknownSourcesAndTypesMakeNothing) {
    for (const std::string source : {"TopOn", "Admob", "Unity"}) {
        // The numbers lie around and between the accepted 2, 3, 5 and 6. Type 1 has a name in
        // AdvertManager, Splash, yet no source has a controller for it.
        for (int type : {0, 1, 4, 7, -2}) {
            auto result = AdvertControllerFactory::make(source, type, controllertest::unitEntry(source, "u1"), "app",
                                                        "desc", false);
            EXPECT_EQ(result.outcome, Outcome::UnknownType) << source << " " << type;
            EXPECT_FALSE(result.controller);
        }
    }
    // Type 3 is valid for the known sources, so the source alone decides here. Matching is
    // case-sensitive: "topon" and "UNITY" are as unknown as "vivo".
    for (const std::string source : {"vivo", "GDT", "TT", "topon", "UNITY", ""}) {
        auto result = AdvertControllerFactory::make(source, 3, controllertest::unitEntry(source, "u1"), "app", "desc",
                                                    false);
        EXPECT_EQ(result.outcome, Outcome::UnknownSource) << source;
        EXPECT_FALSE(result.controller);
    }
}

// Which unit id each network is asked for, in debug mode and out of it: AdMob's test
// units in debug mode, the configured unit everywhere else; the id the network is asked
// for is the one the unit reports and shows.
TEST_F(AdvertControllerFactoryTest, DebugModeChoosesTheUnitEachNetworkIsAskedFor) {
    struct Row {
        std::string source;
        int type;
        // Left empty where the table does not fix the call's name; such rows rely on the search
        // through the recorded calls alone.
        std::string created;  // the network call that names the unit
        std::string debugId;  // the unit asked for in debug mode
    };
    const Row rows[] = {
        {"Admob", 2, "createBannerView", AdvertAdmobBannerController::TEST_ADID},
        {"Admob", 3, "createInterstitialAd", AdvertAdmobInterstitialController::TEST_ADID},
        {"Admob", 5, "createRewardedAd", AdvertAdmobRewardedVideoController::TEST_ADID},
        {"TopOn", 2, "", "cfg-unit"},
        {"TopOn", 3, "", "cfg-unit"},
        {"TopOn", 5, "", "cfg-unit"},
        {"Unity", 2, "", "cfg-unit"},
        {"Unity", 3, "", "cfg-unit"},
        {"Unity", 5, "", "cfg-unit"},
    };
    EXPECT_EQ(AdvertAdmobBannerController::TEST_ADID, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(AdvertAdmobInterstitialController::TEST_ADID, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(AdvertAdmobRewardedVideoController::TEST_ADID, "ca-app-pub-3940256099942544/1033173712");
    for (const auto& r : rows) {
        for (bool debug : {true, false}) {
            SCOPED_TRACE(r.source + " " + std::to_string(r.type) + (debug ? " in debug mode" : ""));
            // Each round needs its own networks, and the records are cleared after startVideo() so
            // that its calls do not come first: calls[0] below has to be the call that creates the
            // ad.
            freshNetworks();
            startVideo();
            clearRecords();
            auto c = make(r.source, r.type, controllertest::unitEntry(r.source, "cfg-unit"), debug);
            loaded(*c);
            c->Loaded();
            // For Admob type 2 this is the banner's TEST_ADID in debug mode and "cfg-unit"
            // otherwise; for TopOn and Unity it is "cfg-unit" both times.
            const std::string asked = debug ? r.debugId : "cfg-unit";
            EXPECT_EQ(c->unitId(), asked);
            const auto calls = network(r.source).callTexts();
            if (!r.created.empty()) {
                ASSERT_FALSE(calls.empty());
                // With start position 0, rfind can match only at the front, so a result of 0 means
                // "begins with". The closing parenthesis is left out of the prefix, as further
                // arguments may follow the id.
                EXPECT_EQ(calls[0].rfind(r.created + "(\"" + asked + "\"", 0), 0u) << calls[0];
            }
            // The quotes are part of the search, so an id that is merely a piece of a longer
            // argument does not count.
            EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                    [&](const std::string& t) { return t.find("\"" + asked + "\"") != std::string::npos; }));
            // Every analytics event names the unit asked for.
            for (const auto& e : events()) EXPECT_NE(e.find(": ad-id," + asked + "|"), std::string::npos) << e;
            // Only the base controller's own lines carry the id and source in this form, so others
            // are passed over.
            for (const auto& line : lines()) {
                if (line.find("MIVOMSG AdvertBaseController ") != std::string::npos) {
                    EXPECT_NE(line.find(" ID " + asked + " source " + r.source), std::string::npos) << line;
                }
            }
        }
    }
}

}  // namespace
