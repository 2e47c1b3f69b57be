/*
 * Tests AdvertManager's start-up tasks for the splash, the setup banner and the setup
 * interstitial, and the launch-time gate on permissions. start() installs fake controllers, writes
 * a configuration asset and creates the manager. A test then makes a task, hands it to the runner
 * through run(), reads the value its first step offered, and uses nextFrame() to bring it to its
 * end. The fake units count what was asked of them, and a test plays the network's answer by
 * calling networkLoaded() or networkShowed(). Tasks find their placements by fixed names such as
 * splash_position.
 */
#include <gtest/gtest.h>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/StepTask.h>
#include <mivo/platform/core/TaskRunner.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOUtil;
using Mivo::testing::Access;
using Mivo::advertisement::AdvertManager;
using Mivo::platform::LogLevel;
using Mivo::platform::StepTask;
using testsupport::FakeController;

using testsupport::kAdvertManagerTag;

// Builds the JSON of one placement with a single Unity ad whose id is "u-" plus the name, so
// place("a", "Banner", 1) holds the ad id "u-a". The texts go in unescaped and must not contain
// quotes or backslashes.
std::string place(const std::string& name, const std::string& type, int launchTime) {
    return R"({"name":")" + name + R"(","type":")" + type + R"(","launchTime":)" + std::to_string(launchTime) +
           R"(,"show":true,"adList":[{"source":"Unity","adid":"u-)" + name +
           R"(","loadSecond":0,"showTimes":0}]})";
}

// The start-up sequences on the task runner, with fake units.
class SequenceTest : public testsupport::ServicesFixture {
protected:
    // The order matters: getInstance() reads the asset and builds the placements, so the
    // controller maker, the networks, the asset and the run count have to be in place before it.
    // The log is cleared last, which lets a test compare it with exactly the lines its own steps
    // cause.
    AdvertManager& start(const std::vector<std::string>& places, int runCount = 1) {
        Access::setControllerMaker(&FakeController::make);
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
        std::string list;
        for (const auto& p : places) list += (list.empty() ? "" : ",") + p;
        // With notinit true, Unity is registered without being started, which keeps network
        // start-up out of these tests.
        writeAsset("adcfg.json",
                   R"({"vendorList":[{"name":"Unity","appid":"1","notinit":true}],"placeList":[)" + list + "]}");
        MIVOUtil::AppRunCount(runCount);
        AdvertManager* m = AdvertManager::getInstance("a", "d", false);
        log().clear();
        return *m;
    }
    // The position must exist, because getPlacement() gives null for an unknown name. The cast to
    // a reference throws std::bad_cast if the unit is not a fake.
    FakeController& unit(const std::string& position) {
        return dynamic_cast<FakeController&>(*AdvertManager::Instance()->getPlacement(position)->controller(0));
    }
    // Starts the task (its first step) and returns what it offered.
    const Mivo::platform::TaskYield& run(const std::shared_ptr<StepTask>& task) {
        m_runner.start(task);
        return task->current();
    }
    // The runner is given the running total, not the step: 1/60 on the first call, 2/60 on the
    // second.
    void nextFrame() { m_runner.step(m_time += 1.0 / 60.0); }

    Mivo::platform::TaskRunner m_runner;
    double m_time = 0;
    std::shared_ptr<testsupport::RecordingAdvertListener> m_listener =
        std::make_shared<testsupport::RecordingAdvertListener>();
};

TEST_F(SequenceTest, MissingPlacementsEndTheTaskInItsFirstStepWithTheirLine) {
    // The only placement has a name none of the three tasks looks for, so the lookup fails
    // although the manager is configured.
    AdvertManager& m = start({place("levelend_it", "Interstitial", 0)});
    struct Case {
        std::shared_ptr<StepTask> task;
        std::string line;
    };
    const std::vector<Case> cases = {
        {m.LoadAndShowSplash(nullptr, m_listener), "LoadAndShowSplash can not find placement"},
        {m.LoadSetupBanner(nullptr, m_listener), "LoadBanner can not find placement"},
        {m.LoadSetupInterstitial(nullptr, m_listener), "LoadSetupInterstitial can not find placement"},
    };
    EXPECT_TRUE(log().lines().empty()) << "making a task does nothing";
    for (const auto& c : cases) {
        log().clear();
        // A missing placement leaves the value empty, which is different from the false offered
        // when a placement exists but cannot load.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(run(c.task))) << "no value: " << c.line;
        EXPECT_TRUE(c.task->finished()) << c.line;
        EXPECT_EQ(log().lines(), std::vector<std::string>{kAdvertManagerTag + c.line});
        EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + c.line));
        EXPECT_FALSE(c.task->step()) << "a finished task does nothing";
    }
    EXPECT_EQ(m_runner.runningCount(), 0u);

    // Closing reports the missing placement through its return value and a line. The banner's line
    // has the same text for closing as for loading.
    log().clear();
    EXPECT_FALSE(m.closeSplash());
    EXPECT_FALSE(m.CloseSetupBanner());
    EXPECT_EQ(log().lines(), (std::vector<std::string>{kAdvertManagerTag + "closesplash can not find placement",
                                                       kAdvertManagerTag + "LoadBanner can not find placement"}));
}

TEST_F(SequenceTest, ASplashTypePlacementHasNoControllersSoTheTaskOffersFalse) {
    // The configuration does list an ad for this placement, but type Splash yields no controller
    // for it, so the placement is found and has nothing to load.
    AdvertManager& m = start({place("splash_position", "Splash", 0)});
    auto task = m.LoadAndShowSplash(nullptr, m_listener);
    const auto& value = run(task);
    ASSERT_TRUE(std::holds_alternative<bool>(value));
    EXPECT_FALSE(std::get<bool>(value));
    EXPECT_EQ(log().lines(), std::vector<std::string>{"MIVOMSG AdvertPlacement adver load no controller "})
        << "the placement's line, none of the task's own";
    EXPECT_FALSE(task->finished()) << "suspended a frame";
    nextFrame();
    EXPECT_TRUE(task->finished());
    EXPECT_TRUE(m.closeSplash()) << "a placement without units closes fine";
}

TEST_F(SequenceTest, ASetupBannerWithLaunchTimeTwoShowsFromTheSecondRunOn) {
    // The launch time is the lowest run count at which the placement may show: 1 is below 2, so
    // the first task offers false and the unit is not asked.
    AdvertManager& m = start({place("setupbanner_position", "Banner", 2)}, 1);
    auto first = m.LoadSetupBanner(nullptr, m_listener);
    EXPECT_EQ(std::get<bool>(run(first)), false);
    EXPECT_TRUE(log().contains(LogLevel::Info, "MIVOMSG AdvertPlacement adver AdvertPlacement loadAndShow with invalid "
                                               "launch time, validtime 2 launchtimes 1"));
    EXPECT_EQ(unit("setupbanner_position").loadAndShows, 0);

    // The run count is read at the moment of showing, so raising it to 2 is enough; the manager
    // and its placements stay as they are.
    MIVOUtil::AppRunCount(2);
    auto second = m.LoadSetupBanner(nullptr, m_listener);
    EXPECT_EQ(std::get<bool>(run(second)), true);
    FakeController& banner = unit("setupbanner_position");
    EXPECT_EQ(banner.loadAndShows, 1);
    banner.networkLoaded();
    EXPECT_EQ(banner.shows, 1) << "shown once loaded";
    banner.networkShowed();
    // The 2 is the ad type number of a banner.
    EXPECT_EQ(m_listener->heard.back(), "showed 2 setupbanner_position");

    EXPECT_TRUE(m.CloseSetupBanner());
    EXPECT_EQ(banner.closes, 1);
}

TEST_F(SequenceTest, TheValueIsTrueAsSoonAsTheLoadWasAskedFor) {
    AdvertManager& m = start({place("setupinterstitial_position", "Interstitial", 0),
                              place("splash_position", "Interstitial", 0)});
    auto task = m.LoadSetupInterstitial(nullptr, m_listener);
    EXPECT_EQ(std::get<bool>(run(task)), true);
    EXPECT_EQ(unit("setupinterstitial_position").loadAndShows, 1);
    EXPECT_EQ(unit("setupinterstitial_position").shows, 0) << "no ad has come";
    EXPECT_EQ(unit("splash_position").loadAndShows, 0) << "only its own placement";
    nextFrame();
    EXPECT_TRUE(task->finished());
    EXPECT_EQ(m_runner.runningCount(), 0u);

    log().clear();
    // A finished task cannot be rewound; running the sequence again takes a new one, as the banner
    // test does with first and second.
    EXPECT_EQ(task->reset(), Mivo::platform::TaskStatus::NotSupported);
    EXPECT_TRUE(log().contains(LogLevel::Error, "restarting the step-wise task LoadSetupInterstitial is not supported"));

    // The splash closes whatever its units show, whoever asked.
    auto splash = m.LoadAndShowSplash(nullptr, m_listener);
    EXPECT_EQ(std::get<bool>(run(splash)), true);
    unit("splash_position").networkLoaded();
    EXPECT_EQ(unit("splash_position").shows, 1);
    EXPECT_TRUE(m.closeSplash());
    EXPECT_EQ(unit("splash_position").closes, 1);
    EXPECT_EQ(unit("setupinterstitial_position").closes, 0);
}

TEST_F(SequenceTest, TheTaskLooksThePlacementUpWhenItRunsNotWhenItIsMade) {
    // No placement exists while the task is made; the configuration that brings splash_position
    // arrives before the first step. A lookup at creation would miss it.
    AdvertManager& m = start({}, 1);
    auto task = m.LoadAndShowSplash(nullptr, m_listener);
    const Mivo::Json cfg = Mivo::Json::parse(R"({"vendorList":[{"name":"Unity","appid":"1","notinit":true}],
        "placeList":[)" + place("splash_position", "Interstitial", 0) + "]}");
    ASSERT_TRUE(m.libInitByJConfig(&cfg));
    EXPECT_EQ(std::get<bool>(run(task)), true);
}

TEST_F(SequenceTest, PermissionsWaitForTheEarliestPlacementsLaunchTime) {
    AdvertManager& m = start({place("a", "Interstitial", 3), place("b", "Banner", 1)}, 0);
    // The gate is the smallest launch time of the placements, here the 1 out of 3 and 1. Run 0
    // lies below it, so the list stays empty; run 1 reaches it.
    EXPECT_EQ(Access::MinValidLaunchtime(m), 1);
    std::vector<std::string> list;
    m.getNeededPermissionByAdSource("GDT", list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log().contains(LogLevel::Info, kAdvertManagerTag + "getNeededPermissionByAdSource launchtime lower "
                                                                   "then min valid launch time"));

    MIVOUtil::AppRunCount(1);
    const std::vector<std::string> both = {"android.permission.READ_PHONE_STATE",
                                           "android.permission.WRITE_EXTERNAL_STORAGE"};
    m.getNeededPermissionByAdSource("GDT", list);
    EXPECT_EQ(list, both);
    // GDT again and then vivo ask for the same two permissions, and the list passed in keeps its
    // two entries.
    m.getNeededPermissionByAdSource("GDT", list);
    m.getNeededPermissionByAdSource("vivo", list);
    EXPECT_EQ(list, both) << "each once";

    std::vector<std::string> other = {"x"};
    // These sources add nothing and leave what the caller already had. "gdt" shows that the name
    // is matched with its case.
    for (const std::string source : {"TopOn", "Admob", "Unity", "gdt", ""}) m.getNeededPermissionByAdSource(source, other);
    EXPECT_EQ(other, std::vector<std::string>{"x"});
    std::vector<std::string> tt;
    m.getNeededPermissionByAdSource("TT", tt);
    EXPECT_EQ(tt, both);

    log().clear();
    m.getNeededPermissionByAdSource(std::nullopt, tt);
    EXPECT_TRUE(log().contains(LogLevel::Error, kAdvertManagerTag + "getNeededPermissionByAdSource without source"));
    EXPECT_EQ(tt, both);
}

TEST_F(SequenceTest, WithoutPlacementsPermissionsAreNeverHeldBack) {
    AdvertManager& none = start({}, 0);
    // Without placements the minimum is -1, and no run count from 0 up is below it, so even run 0
    // gets both permissions.
    EXPECT_EQ(Access::MinValidLaunchtime(none), -1);
    std::vector<std::string> list;
    none.getNeededPermissionByAdSource("TT", list);
    EXPECT_EQ(list.size(), 2u);

    // "p" is already in the list and is skipped, while "q" is appended behind it.
    std::vector<std::string> dup = {"p"};
    Access::addNeededPermission(dup, "p");
    Access::addNeededPermission(dup, "q");
    EXPECT_EQ(dup, (std::vector<std::string>{"p", "q"}));
}

}  // namespace
