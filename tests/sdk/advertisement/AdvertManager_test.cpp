/*
 * Tests AdvertManager from its first getInstance() call to later reconfiguration: where the
 * configuration text comes from, how vendors start, how placements are built and which documents
 * are refused. getInstance() takes the text from the stored preference or the asset, while the
 * tests hand later documents straight to libInitByJConfig(). That method checks the document,
 * starts the vendors and then builds the placements, an order several tests depend on. Much is
 * verified through the log and the calls recorded by the sandbox networks, so both are cleared
 * right before the step of interest.
 */
#include "advertisement/AdvertManager.h"

#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::advertisement;
using Mivo::Json;
using Mivo::MIVOUtil;
using Mivo::testing::Access;
using Mivo::platform::LogLevel;

using testsupport::kAdvertManagerTag;

class AdvertManagerTest : public testsupport::ServicesFixture {
protected:
    // The base fixture comes first because the rest relies on its services. The controller maker
    // and the networks have to be set before a test calls getInstance(), which may already build
    // placements and start vendors. The channel "gp" read here is the one TopOn is given in its
    // start-up test.
    void SetUp() override {
        ServicesFixture::SetUp();
        Access::setControllerMaker(&testsupport::FakeController::make);
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
        ASSERT_TRUE(Access::readGbConfig(R"({"channel":"gp"})"));
    }
    // Valid only after SetUp() has wired a sandbox, since the pointer is dereferenced unchecked.
    Mivo::sandbox::adnetworks::AdNetworks& networks() { return *Mivo::sandbox::adnetworks::wiredSandbox(); }
    // An empty asset gives a manager without vendors or placements, so a test can start vendors
    // one by one. Debug mode is on, which is why TopOn's log switch is expected to be true.
    AdvertManager& empty() {
        writeAsset("adcfg.json", "");
        return *AdvertManager::getInstance("app", "desc", true);
    }
    // Keeps the manager's own lines and cuts their tag, in the order they were logged, so that
    // tests can compare whole sequences without noise from other classes.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : m_log->lines())
            if (l.rfind(kAdvertManagerTag, 0) == 0) out.push_back(l.substr(kAdvertManagerTag.size()));
        return out;
    }
};

TEST_F(AdvertManagerTest, InstanceIsNullBeforeGetInstanceAndTheFolderIsMade) {
    EXPECT_EQ(AdvertManager::Instance(), nullptr);
    EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + "getInstance return null"));
    AdvertManager& m = empty();
    EXPECT_EQ(AdvertManager::Instance(), &m);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data" / "Mivo"));
    EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + "Init config can not find config"));
    // A later call hands back the same object and only updates what it is given: the absent name
    // leaves "app", the description is replaced, and the false for debug is ignored.
    EXPECT_EQ(AdvertManager::getInstance(std::nullopt, "new desc", false), &m);
    EXPECT_EQ(m.AppName(), "app") << "an absent name keeps the one in use";
    EXPECT_EQ(m.AppDesc(), "new desc");
    EXPECT_TRUE(m.ifDebug()) << "the debug flag is the first call's";
}

TEST_F(AdvertManagerTest, TopOnStartsWithChannelLogSwitchIdAndKeyAndTheKeyStaysOutOfTheLog) {
    AdvertManager& m = empty();
    log().clear();
    // TopOn's id and key arrive in one text, split at the bar: the part before it becomes the
    // first argument of initSDK and the part after it the second. The channel and the log switch
    // have to be set before initSDK.
    Access::initVendorByAppID(m, "TopOn", "a5f1|k3y-s3cr3t", false);
    EXPECT_EQ(networks().topon().callTexts(),
              (std::vector<std::string>{"setChannel(\"gp\")", "setLogDebug(true)", "initSDK(\"a5f1\", \"k3y-s3cr3t\")"}));
    EXPECT_EQ(m.getAppId("TopOn"), "a5f1|k3y-s3cr3t") << "registered whole, separator included";
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "initVendor source TopOn appId a5f1|**** notinit False",
                           "initVendor init TopOn channel gp appid a5f1 appkey **** ifdebug True"}));
    // This goes through the whole log and not just lines(), so a key printed under another tag
    // would be found too.
    for (const auto& l : m_log->lines()) EXPECT_EQ(l.find("k3y-s3cr3t"), std::string::npos) << l;
}

TEST_F(AdvertManagerTest, VendorStartUpCases) {
    AdvertManager& m = empty();
    log().clear();
    // The last argument is notinit: the id is recorded for getAppId(), but the network receives no
    // call.
    Access::initVendorByAppID(m, "Unity", "1000001", true);
    EXPECT_EQ(lines(), std::vector<std::string>{"initVendor source Unity appId 1000001 notinit True"});
    EXPECT_TRUE(networks().video().callTexts().empty()) << "notinit registers without starting";
    EXPECT_EQ(m.getAppId("Unity"), "1000001");

    Access::initVendorByAppID(m, "Unity", "1000001", false);
    Access::initVendorByAppID(m, "Unity", "2000002", false);
    // Each start makes one recorded call and repeats are not filtered out, so two starts give 2.
    // The later id replaces the earlier one.
    EXPECT_EQ(networks().video().callTexts().size(), 2u) << "listed twice, started twice";
    EXPECT_EQ(m.getAppId("Unity"), "2000002");

    log().clear();
    // A name without a start-up routine is still registered; only the start fails, with an error
    // line.
    Access::initVendorByAppID(m, "vivo", "v1", false);
    EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + "initVendor unknow adname vivo"));
    EXPECT_EQ(m.getAppId("vivo"), "v1");

    log().clear();
    // An empty and an absent source are treated alike: one error line each, and nothing is
    // registered.
    Access::initVendorByAppID(m, "", "x", false);
    Access::initVendorByAppID(m, std::nullopt, "x", false);
    EXPECT_EQ(log().count(kAdvertManagerTag + "initVendor error source"), 2u);
    EXPECT_FALSE(m.getAppId(""));

    log().clear();
    Access::initVendorByAppID(m, "Admob", "admob", false);
    EXPECT_FALSE(log().containsFragment("initVendor init admob status")) << "the status comes later";
    networks().settle();
    // The status reaches the log through work on the main queue, which the test has to run itself.
    // It polls for at most 50 rounds of 2 ms, about 100 ms of sleep, and the check after the loop
    // reports a status that did not come.
    for (int i = 0; i < 50 && !log().containsFragment("initVendor init admob status"); ++i) {
        services().mainQueue->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(log().containsFragment(kAdvertManagerTag + "initVendor init admob status InitializationStatus("));

    log().clear();
    // This path takes a map from source to its parameters. An empty source and an entry without
    // "appid" are each refused with their own line. An entry without "notinit" counts as True
    // here, whereas a vendor listed in a configuration document without it counts as False.
    Access::initVendor(m, "", {});
    Access::initVendor(m, "TT", {{"TT", {{"key", "1"}}}});
    Access::initVendor(m, "GDT", {{"GDT", {{"appid", "g1"}}}});
    EXPECT_EQ(lines(), (std::vector<std::string>{"initVendor error source ", "initVendor param error source TT",
                                                 "initVendor source GDT appId g1 notinit True"}));
    EXPECT_EQ(m.getAppId("GDT"), "g1");
}

// A document that is accepted although some entries are odd: levelend_it appears twice, typo has
// lower-case type and model names, texts for its integer and boolean, and no adList, and the last
// entry has no name at all.
const char* kConfig = R"({
  "vendorList": [ { "name": "Admob", "appid": "admob" }, { "name": "Unity", "appid": "1000001", "notinit": false } ],
  "placeList": [
    { "name": "levelend_it", "type": "Interstitial", "playModel": "Rotate", "launchTime": 2, "show": true,
      "adList": [ { "source": "Admob", "adid": "ca-app-pub-3940256099942544/1033173712", "loadSecond": 0, "showTimes": 1 },
                  { "source": "Unity", "adid": "video", "loadSecond": 0, "showTimes": 0 } ] },
    { "name": "gethint_rv", "type": "RewardVideo", "playModel": "Priority", "launchTime": 0, "show": true,
      "adList": [ { "source": "Unity", "adid": "video", "loadSecond": 0, "showTimes": 0 } ] },
    { "name": "levelend_it", "type": "Banner", "playModel": "Random", "launchTime": 9, "show": false,
      "adList": [ { "source": "Unity", "adid": "second", "loadSecond": 0, "showTimes": 0 } ] },
    { "name": "typo", "type": "interstitial", "playModel": "rotate", "launchTime": "1", "show": "true" },
    { "type": "Banner", "launchTime": {}, "show": [] }
  ]
})";

TEST_F(AdvertManagerTest, AFreshInstallReadsTheAssetAndBuildsInListOrder) {
    writeAsset("adcfg.json", kConfig);
    AdvertManager& m = *AdvertManager::getInstance("app", "desc", false);
    // The order of the first four lines is part of the check: the text is fetched, logged, and
    // then the vendors start in list order, before the placements are built.
    const auto l = lines();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[0], "getPreferenceString from Resources");
    EXPECT_EQ(l[1], std::string("Init config by ") + kConfig);
    EXPECT_EQ(l[2], "initVendor source Admob appId admob notinit False");
    EXPECT_EQ(l[3], "initVendor source Unity appId 1000001 notinit False");
    EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + "libInitByJConfig place typo without adlist "));
    EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + "createPlacement param error "));

    // Five entries give three placements: the second levelend_it joins the first, and the nameless
    // entry is dropped. Its launchTime and show have the wrong kind, yet without a name they do
    // not cause the document to be refused.
    ASSERT_EQ(m.placementList().size(), 3u);
    auto it = m.getPlacement("levelend_it");
    EXPECT_EQ(it->type(), AdvertManager::ADTYPE_INTERSTITIAL) << "the first entry of a name wins";
    EXPECT_EQ(it->showType(), AdvertPlacement::SHOWTYPE_ROTATE);
    EXPECT_EQ(it->ValidLaunchTime(), 2);
    // The first entry brings two units and the second one, 2 + 1 = 3, so index 2 is the unit of
    // the second entry. Its type, model and launch time are ignored.
    ASSERT_EQ(it->controllerCount(), 3u) << "both entries' units, the first entry's first";
    EXPECT_EQ(it->controller(2)->source(), "Unity");
    auto typo = m.getPlacement("typo");
    // The lower-case "interstitial" and "rotate" match nothing and take the fallbacks, Splash and
    // Priority, without the document being refused.
    EXPECT_EQ(typo->type(), AdvertManager::ADTYPE_SPLASH);
    EXPECT_EQ(typo->showType(), AdvertPlacement::SHOWTYPE_PRIORITY);
    EXPECT_EQ(typo->ValidLaunchTime(), 1) << "an integer may be a text holding one";
    EXPECT_TRUE(typo->ifShow());

    log().clear();
    // An unknown name is an ordinary answer and is not logged; an empty name counts as a wrong
    // parameter and logs an error. Both give null.
    EXPECT_EQ(m.getPlacement("nowhere"), nullptr);
    EXPECT_TRUE(log().entries().empty());
    EXPECT_EQ(m.getPlacement(""), nullptr);
    EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + "createPlacement param error "));
}

TEST_F(AdvertManagerTest, AStoredCopyWinsAndTheAssetIsNotRead) {
    // The asset is not even valid JSON, so a placement named "stored" can only come from the
    // preference "adconfig".
    writeAsset("adcfg.json", "{ this would be refused");
    MIVOUtil::setPreferenceString("adconfig", R"({"vendorList":[],"placeList":[{"name":"stored","launchTime":0,"show":true}]})");
    AdvertManager& m = *AdvertManager::getInstance("app", "desc", false);
    EXPECT_FALSE(log().contains(kAdvertManagerTag + "getPreferenceString from Resources"));
    EXPECT_NE(m.getPlacement("stored"), nullptr);
}

TEST_F(AdvertManagerTest, ASecondConfigurationMovesPlacementsAsideAndAThirdIsRefused) {
    writeAsset("adcfg.json", kConfig);
    AdvertManager& m = *AdvertManager::getInstance("app", "desc", false);
    auto first = m.getPlacement("gethint_rv");
    const Json second = Json::parse(R"({"vendorList":[{"name":"Unity","appid":"1"}],
        "placeList":[{"name":"gethint_rv","type":"RewardVideo","launchTime":0,"show":true,"adList":[]}]})");
    // The first refresh moves the current placements to the backup map and builds new ones.
    // levelend_it is absent from the second document, so it can no longer be found although the
    // backup holds it.
    EXPECT_TRUE(m.libInitByJConfig(&second));
    EXPECT_TRUE(m.hasBackupPlacements());
    EXPECT_NE(m.getPlacement("gethint_rv"), first) << "fresh placements with fresh controllers";
    EXPECT_EQ(m.getPlacement("levelend_it"), nullptr) << "the backup map is never searched";

    // Clearing here ties the recorded calls to the third attempt. That attempt fails because both
    // maps are taken, but only after the vendor list has been worked through.
    networks().video().clearRecords();
    log().clear();
    EXPECT_FALSE(m.libInitByJConfig(&second));
    EXPECT_TRUE(log().contains(LogLevel::Error,
                               kAdvertManagerTag + "libInitByJConfig placelist and bk placelist all not null"));
    EXPECT_FALSE(networks().video().callTexts().empty()) << "the networks were started again first";
}

TEST_F(AdvertManagerTest, MissingListsAndAbsentConfigurations) {
    AdvertManager& m = empty();
    log().clear();
    EXPECT_FALSE(m.libInitByJConfig(nullptr));
    const Json noVendors = Json::parse(R"({"placeList":[]})");
    EXPECT_FALSE(m.libInitByJConfig(&noVendors));
    // The vendor list is handled before the place list is looked for, so Unity is registered and
    // started even though the call returns false. A missing vendor list, in contrast, ends the
    // call before either happens.
    const Json noPlaces = Json::parse(R"({"vendorList":[{"name":"Unity","appid":"9"}]})");
    EXPECT_FALSE(m.libInitByJConfig(&noPlaces));
    EXPECT_EQ(lines(), (std::vector<std::string>{"libInitByJConfig param null", "libInitByJConfig vendorlist null",
                                                 "initVendor source Unity appId 9 notinit False",
                                                 "libInitByJConfig placelist null"}));
    EXPECT_EQ(m.getAppId("Unity"), "9") << "the networks of a configuration without places stay registered";
    EXPECT_FALSE(m.hasBackupPlacements());
}

TEST_F(AdvertManagerTest, AFaultyConfigurationIsRefusedWholeWithEveryFaultNamed) {
    writeAsset("adcfg.json", kConfig);
    AdvertManager& m = *AdvertManager::getInstance("app", "desc", false);
    // Copied before the first case, so that each refused document can be compared with the
    // placements built from the asset.
    const auto before = m.placementList();
    struct Case {
        const char* text;
        std::vector<std::string> faults;
    };
    // The faults are listed in document order, with the index of the entry. Checking goes on after
    // a fault: the second case names one in each list. The number 2 given for "show" in the third
    // placement case draws no fault of its own.
    const std::vector<Case> cases = {
        {R"({"vendorList":{},"placeList":[]})", {"\"vendorList\" is an object, not an array"}},
        {R"({"vendorList":[3],"placeList":"x"})",
         {"vendorList[0] is the number 3, not an object", "\"placeList\" is the text \"x\", not an array"}},
        {R"({"vendorList":[{"name":"Unity","appid":"1","notinit":"sometimes"}],"placeList":[]})",
         {"vendorList[0] \"notinit\" is the text \"sometimes\", not a boolean"}},
        {R"({"vendorList":[],"placeList":[{"name":"a","launchTime":1.5,"show":true},{"name":"b","show":2},[]]})",
         {"placeList[0] \"launchTime\" is the number 1.5, not an integer", "placeList[1] has no \"launchTime\" (an integer)",
          "placeList[2] is an array, not an object"}},
        {R"({"vendorList":[],"placeList":[{"name":"a","launchTime":0,"show":"yes","adList":{}}]})",
         {"placeList[0] \"show\" is the text \"yes\", not a boolean", "placeList[0] \"adList\" is an object, not an array"}},
        {R"({"vendorList":[],"placeList":[{"name":"a","launchTime":0,"show":true,
            "adList":[{"source":"Unity","loadSecond":"soon","showTimes":1},{"source":"Unity","loadSecond":0},7]}]})",
         {"placeList[0] adList[0] \"loadSecond\" is the text \"soon\", not an integer",
          "placeList[0] adList[1] has no \"showTimes\" (an integer)", "placeList[0] adList[2] is the number 7, not an object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        networks().video().clearRecords();
        log().clear();
        const Json doc = Json::parse(c.text);
        EXPECT_FALSE(m.libInitByJConfig(&doc));
        std::vector<std::string> expected;
        for (const auto& f : c.faults) expected.push_back("libInitByJConfig refused: " + f);
        // Comparing the full list catches a missing, an additional or a misplaced fault line, and
        // also a vendor line, which would mean that start-up began before the check had ended.
        EXPECT_EQ(lines(), expected);
        for (const auto& e : m_log->entries()) EXPECT_EQ(e.level, LogLevel::Error);
        EXPECT_TRUE(networks().video().callTexts().empty()) << "nothing started";
        // Only one refresh is possible before the backup map is taken, so a refused document must
        // leave it free for a correct one.
        EXPECT_FALSE(m.hasBackupPlacements()) << "the refresh of the process is not used up";
        EXPECT_EQ(m.placementList(), before);
    }
}

// An ad id of a megabyte would ride along in every line about its unit: past 256 bytes
// the configuration is refused, with one short line.
TEST_F(AdvertManagerTest, AnAdIdPastItsLimitRefusesTheConfiguration) {
    // Everything but the ad id is valid, so its length alone decides whether the document is
    // taken.
    const auto config = [](const std::string& adid) {
        return R"({"vendorList":[{"name":"Unity","appid":"1"}],"placeList":[{"name":"p","type":"Interstitial",)"
               R"("launchTime":0,"show":true,"adList":[{"source":"Unity","adid":")" +
               adid + R"(","loadSecond":0,"showTimes":1}]}]})";
    };
    struct Case {
        std::size_t bytes;
        bool taken;
    };
    for (const Case c : {Case{256, true}, Case{257, false}, Case{1000000, false}}) {
        SCOPED_TRACE(c.bytes);
        // getInstance() returns the existing manager on later calls, so without a reset the second
        // and third sizes would not be read from the asset.
        Mivo::testing::resetProcessState();
        log().clear();
        writeAsset("adcfg.json", config(std::string(c.bytes, 'u')));
        AdvertManager& m = *AdvertManager::getInstance("app", "desc", false);
        // The limit itself is allowed: 256 bytes give a placement, 257 do not.
        EXPECT_EQ(m.getPlacement("p") != nullptr, c.taken);
        const std::string refusal = kAdvertManagerTag + "libInitByJConfig refused: placeList[0] adList[0] \"adid\" is " +
                                    std::to_string(c.bytes) + " bytes, over the limit of 256";
        // The printed log is cut to 3000 characters, so a failure does not flood the output with a
        // huge id.
        EXPECT_EQ(log().contains(LogLevel::Error, refusal), !c.taken) << ::testing::PrintToString(log().lines()).substr(0, 3000);
        // Adds up the length of all lines. A single full copy of the 1000000-byte id would go far
        // beyond 16000, while the two short ids could appear dozens of times and still fit, so the
        // largest size is the real test.
        std::size_t logged = 0;
        for (const std::string& line : log().lines()) logged += line.size();
        EXPECT_LT(logged, 16'000u) << "the id is in no line whole";
    }
}

TEST_F(AdvertManagerTest, AConfigurationTextThatIsNotAnObjectIsRefused) {
    // The text is valid JSON, so it is the kind of the top-level value that is refused. The
    // manager is still created and has no placements.
    writeAsset("adcfg.json", "[1,2,3]");
    AdvertManager& m = *AdvertManager::getInstance("app", "desc", false);
    EXPECT_TRUE(
        log().contains(LogLevel::Error, kAdvertManagerTag + "Init config refused: not a JSON object but an array"));
    EXPECT_TRUE(m.placementList().empty());
}

TEST_F(AdvertManagerTest, TheTopOnKeyIsRedactedInTheConfigurationText) {
    const std::string cfg =
        R"({"vendorList":[{"name":"TopOn","appid":"a62b|f00dfeedc0ffee"}],"placeList":[]})";
    writeAsset("adcfg.json", cfg);
    AdvertManager::getInstance("app", "desc", false);
    // Only the part of the TopOn id behind the bar is replaced by ****; the id before it and the
    // rest of the text stay readable. The loop then searches lines of every tag for the key.
    EXPECT_TRUE(log().contains(kAdvertManagerTag +
                               R"(Init config by {"vendorList":[{"name":"TopOn","appid":"a62b|****"}],"placeList":[]})"));
    for (const auto& l : m_log->lines()) EXPECT_EQ(l.find("f00dfeedc0ffee"), std::string::npos) << l;
    // The key handed over as a quoted argument is masked; its characters elsewhere are left alone.
    EXPECT_EQ(Mivo::MIVOSecrets::redact(R"(initSDK("a62b", "f00dfeedc0ffee") key f00dfeedc0ffee)"),
              R"(initSDK("a62b", "****") key f00dfeedc0ffee)");
}

}  // namespace
