/*
 * Drives MIVOManager::init() through its choice between the gbcfg.json asset and the copy stored
 * in the preferences, and checks what a start leaves behind: the log lines, the run count and the
 * ad manager. Shutdown or resetProcessState must come before another init can start anything,
 * since a second init in a running SDK returns false. Tests that restart after a reset follow one
 * order: install the controller maker, choose the settings store, seed it if needed, then call
 * init. The stored values outlive the process state, which is how one start affects the next.
 */
#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/SettingsStore.h>
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::MIVOUtil;
using Mivo::advertisement::AdvertManager;
using Mivo::platform::LogLevel;

using testsupport::kManagerTag;

// Installs fake ad controllers and the sandbox networks before any init, because the ad manager
// already exists when init returns.
class InitTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Mivo::testing::Access::setControllerMaker(&testsupport::FakeController::make);
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
    }
    // The manager's own log lines in order, without their tag. rfind with position 0 matches only
    // at the start of a line, so lines from other sources drop out and l[0] is the manager's first
    // line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : m_log->lines())
            if (l.rfind(kManagerTag, 0) == 0) out.push_back(l.substr(kManagerTag.size()));
        return out;
    }
    // The texts are joined without escaping, so a quote or backslash in a name or channel would
    // break the JSON.
    static std::string cfg(const std::string& channel, const std::string& name = "Thirsty Tree") {
        return R"({"appname":")" + name + R"(","appdesc":"d","channel":")" + channel + R"(","debug":true})";
    }
};

TEST_F(InitTest, FirstStartOnTheAsset) {
    const std::string asset = cfg("gp");
    writeAsset("gbcfg.json", asset);
    EXPECT_TRUE(MIVOManager::init());
    EXPECT_EQ(MIVOUtil::AppRunCount(), 1);
    const auto l = lines();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[0], "MIVOManager init");
    // Nothing is stored yet, and an absent copy is logged as an empty text, which leaves the space
    // at the end.
    EXPECT_EQ(l[1], "MIVOManager read localCFG ");
    EXPECT_EQ(l[2], "MIVOManager read localCFG null use assets " + asset);
    EXPECT_EQ(l[3], "read gbcfg " + asset);
    AdvertManager* m = AdvertManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->AppName(), "Thirsty Tree");
    EXPECT_EQ(m->AppDesc(), "d");
    EXPECT_TRUE(m->ifDebug());

    log().clear();
    EXPECT_FALSE(MIVOManager::init());
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "MIVOManager init", "MIVOManager init called again, the SDK is already started: nothing changed"}));
    EXPECT_EQ(MIVOUtil::AppRunCount(), 1) << "raised once per process";
}

TEST_F(InitTest, ShutdownLetsTheNextInitStartAsANewAppStart) {
    writeAsset("gbcfg.json", cfg("gp", "First"));
    ASSERT_TRUE(MIVOManager::init());
    ASSERT_NE(AdvertManager::Instance(), nullptr);

    MIVOManager::shutdown();
    EXPECT_EQ(AdvertManager::Instance(), nullptr) << "the ad manager and its placements are gone";
    EXPECT_FALSE(MIVOManager::getGBConfigString("appname"));
    // Back to the initial present and empty text, not the absent channel that a configuration
    // without one leaves.
    EXPECT_EQ(MIVOManager::channel(), std::string());
    EXPECT_FALSE(MIVOManager::isLoadAdvertment("levelend_it"));

    log().clear();
    EXPECT_TRUE(MIVOManager::init());
    EXPECT_EQ(lines().at(0), "MIVOManager init");
    EXPECT_EQ(MIVOUtil::AppRunCount(), 2) << "the stored preferences stay";
    ASSERT_NE(AdvertManager::Instance(), nullptr);
    EXPECT_EQ(MIVOManager::getGBConfigString("appname"), "First");
}

// The run count at each start: a stored count is raised by one, a negative one counts as
// 0, and at the largest int it stays (raising it would overflow).
TEST_F(InitTest, TheRunCountIsRaisedAndStaysAtTheLargestInt) {
    const std::vector<std::pair<std::optional<int>, int>> cases = {
        {std::nullopt, 1}, {-7, 1}, {0, 1}, {41, 42}, {2147483646, 2147483647}, {2147483647, 2147483647},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        Mivo::testing::resetProcessState();
        Mivo::testing::Access::setControllerMaker(&testsupport::FakeController::make);
        // A new store for each row keeps the count of the row before out of it; the stored value
        // must be set before init, which does the raising.
        services().settings = Mivo::platform::SettingsStore::inMemory();
        if (stored) MIVOUtil::setPreferenceInt("appruncount", *stored);
        EXPECT_TRUE(MIVOManager::init());
        EXPECT_EQ(MIVOUtil::AppRunCount(), expected);
    }
}

// Two processes on one data folder, each with its store open before the other started:
// each start is counted, none is lost to the other's copy of the count.
TEST_F(InitTest, TwoProcessesOnOneDataFolderCountBothStarts) {
    const auto file = m_dir / "settings.db";
    std::shared_ptr<Mivo::platform::SettingsStore> first = Mivo::platform::SettingsStore::open(file);
    std::shared_ptr<Mivo::platform::SettingsStore> second = Mivo::platform::SettingsStore::open(file);
    services().settings = first;
    ASSERT_TRUE(MIVOManager::init());
    EXPECT_EQ(MIVOUtil::AppRunCount(), 1);

    Mivo::testing::resetProcessState();  // the other process's SDK
    Mivo::testing::Access::setControllerMaker(&testsupport::FakeController::make);
    services().settings = second;
    ASSERT_TRUE(MIVOManager::init());
    EXPECT_EQ(MIVOUtil::AppRunCount(), 2);
    // A third store opened on the file sees what was written there, not what the second store
    // holds in memory.
    EXPECT_EQ(Mivo::platform::SettingsStore::open(file)->getInt("appruncount"), 2);
}

TEST_F(InitTest, TheStoredCopyAgainstTheAsset) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string asset;
        std::string expectedChannel;
        std::vector<std::string> errors;
    };
    // The stored copy wins when its channel equals the asset's or there is no asset to compare
    // with; with channels a and b the asset's b is used. A copy without a channel counts as
    // different, and its absent channel is logged as empty text, hence the two spaces after local.
    const std::vector<Case> cases = {
        {"same channel: the stored copy", cfg("gp", "Stored"), cfg("gp"), "gp", {}},
        {"other channel: the asset", cfg("a"), cfg("b"), "b", {"Init with diff channel local a assets b"}},
        {"no asset: the stored copy unchecked", cfg("x"), "", "x", {}},
        {"stored copy not JSON: the asset", std::string("{garbage"), cfg("gp"), "gp",
         {"Init with a stored gbconfig that is not a JSON object, use assets"}},
        {"stored copy without channel: the asset", std::string(R"({"appname":"S"})"), cfg("gp"), "gp",
         {"Init with diff channel local  assets gp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mivo::testing::resetProcessState();
        Mivo::testing::Access::setControllerMaker(&testsupport::FakeController::make);
        services().settings = Mivo::platform::SettingsStore::inMemory();
        if (c.stored) MIVOUtil::setPreferenceString("gbconfig", *c.stored);
        writeAsset("gbcfg.json", c.asset);
        log().clear();
        EXPECT_TRUE(MIVOManager::init());
        EXPECT_EQ(MIVOManager::channel(), c.expectedChannel);
        std::vector<std::string> errors;
        // Collects the full list of the manager's errors, so an error that a row does not expect
        // fails it too.
        for (const auto& e : m_log->entries())
            if (e.level == LogLevel::Error && e.line.rfind(kManagerTag, 0) == 0)
                errors.push_back(e.line.substr(kManagerTag.size()));
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), c.stored) << "init never changes the stored copy";
        if (c.asset.empty()) {
            // Without an asset no channels are compared, so the line about them must not appear.
            EXPECT_FALSE(log().containsFragment("read localChannel"));
        } else {
            EXPECT_TRUE(log().containsFragment(kManagerTag + "MIVOManager read assetsCFG "));
        }
    }
}

TEST_F(InitTest, NothingToReadStillStartsTheAdManager) {
    EXPECT_TRUE(MIVOManager::init());
    EXPECT_TRUE(log().contains(LogLevel::Error, kManagerTag + "Can not find gbcfg.json"));
    ASSERT_NE(AdvertManager::Instance(), nullptr);
    // The ad manager gives the absent name as an empty text, while the configuration lookup below
    // stays absent.
    EXPECT_EQ(AdvertManager::Instance()->AppName(), std::string());
    EXPECT_FALSE(MIVOManager::getGBConfigString("appname"));
    EXPECT_EQ(MIVOManager::channel(), std::string());
}

TEST_F(InitTest, TheShippedDefaultsStartCleanly) {
    const auto assets = std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets";
    for (const char* name : {"gbcfg.json", "adcfg.json"})
        writeAsset(name, Mivo::platform::readWholeFile(assets / name).value_or(""));
    // The real network controllers, as the app makes them.
    Mivo::testing::Access::setControllerMaker(&Mivo::advertisement::AdvertControllerFactory::make);
    EXPECT_TRUE(MIVOManager::init());
    for (const auto& e : m_log->entries()) EXPECT_NE(e.level, LogLevel::Error) << e.line;
    AdvertManager* m = AdvertManager::Instance();
    for (const char* name : {"levelend_it", "gethint_rv", "banner_position"}) {
        // Asserted before use: the next line dereferences the placement, and a name missing from
        // the shipped adcfg.json would be null.
        ASSERT_NE(m->getPlacement(name), nullptr) << name;
        EXPECT_GE(m->getPlacement(name)->controllerCount(), 2u) << name;
    }
}

}  // namespace
