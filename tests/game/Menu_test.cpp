// The splash, the menu and the stored level, on the game's own scene files.
#include <gtest/gtest.h>

#include "game/GameSetup.h"
#include "game/GameManagerUI.h"
#include "game/MenuManager.h"
#include "game/Stars.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/WaterSpawner.h>
#include <mivo/platform/ui/UiSystem.h>
#include "tests/game/GameFixture.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::platform::scene::Engine;

// These tests look at the menu, splash and levels as a player would, through label texts, the
// active scene, the stored Level and the quit request on the fake app. A test that needs a certain
// progress or language puts it in place first and opens the scene afterwards.
class GameTest : public gametest::GameFixture {
protected:
    // Opens the menu as the app does after the splash, with its first frame run.
    game::MenuManager& openMenu() {
        // An ASSERT needs a function that returns void, so a failed load is only recorded here and
        // the lines below still run. Callers use the returned reference only until another scene
        // is loaded.
        EXPECT_TRUE(m_engine->loadSceneNow("Menu"));
        frames(1);
        return *m_engine->find("Menu")->getComponent<game::MenuManager>();
    }
    // A missing object or text comes back as a readable string, so the comparison fails and names
    // what was missing rather than going through a null pointer.
    std::string textOf(const std::string& object) {
        auto* o = m_engine->find(object);
        if (o == nullptr) return "(no object " + object + ")";
        auto* t = o->getComponent<Mivo::platform::ui::Text>();
        return t ? t->text() : "(no text)";
    }

};

TEST_F(GameTest, BuildListHasTheSplashTheTenLevelsAndThenTheMenu) {
    const auto& list = m_engine->buildList();
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0], "Splash");
    // The splash takes index 0, so a level's build index equals its number; the tests below rely
    // on this when they compare an index with a level.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(list[static_cast<std::size_t>(n)], "Level" + std::to_string(n));
    EXPECT_EQ(list[11], "Menu");
    // Every scene of the game loads cleanly.
    for (const auto& name : list) {
        // Cleared for each scene, so a failed load prints only its own log lines.
        log().clear();
        EXPECT_TRUE(m_engine->loadSceneNow(name)) << name << ": " << ::testing::PrintToString(log().lines());
        frames(1);
    }
}

TEST_F(GameTest, FreshInstallShowsLevelOneAndStartingLoadsBuildIndexOne) {
    game::MenuManager& menu = openMenu();
    EXPECT_EQ(menu.LevelNum, 1);
    EXPECT_EQ(textOf("LevelBadge/Label"), "Level 1");
    EXPECT_EQ(textOf("Title"), "Thirsty Tree");
    EXPECT_EQ(textOf("StartButton/Label"), "Play");
    click("StartButton");
    frames(1);
    EXPECT_EQ(m_engine->activeSceneBuildIndex(), 1);
    EXPECT_EQ(m_engine->activeSceneName(), "Level1");
}

TEST_F(GameTest, StoredLevelDecidesTheLabelAndWhetherStartingLoads) {
    struct Case {
        int stored;
        int read;  // a value no win writes is read as the nearest of 1..11, with a warning
        const char* label;
        int loadsIndex;  // -1: stays in the menu
    };
    // Covers both ends of the range: 10 is the last level to play, 11 means all are won, 25 is
    // pulled down to 11, and -5 and 0 are pulled up to 1.
    for (const Case c : {Case{10, 10, "Level 10", 10}, Case{11, 11, "More levels coming soon!", -1},
                         Case{25, 11, "More levels coming soon!", -1}, Case{4, 4, "Level 4", 4},
                         Case{-5, 1, "Level 1", 1}, Case{0, 1, "Level 1", 1}}) {
        SCOPED_TRACE(c.stored);
        services().settings->setInt("Level", c.stored);
        log().clear();
        game::MenuManager& menu = openMenu();
        EXPECT_EQ(menu.LevelNum, c.read);
        // The warning must appear exactly when the value was changed: for 25 the log holds "read
        // as 11", while for 10 the same wording must be absent.
        EXPECT_EQ(log().containsFragment("stored Level " + std::to_string(c.stored) + " is outside 1..11; read as " +
                                         std::to_string(c.read)),
                  c.read != c.stored);
        EXPECT_EQ(textOf("LevelBadge/Label"), c.label);
        // With no level left the play button shows it cannot be pressed.
        EXPECT_EQ(m_engine->find("StartButton")->getComponent<Mivo::platform::ui::Button>()->interactable, c.loadsIndex > 0);
        // Called directly and not by a click, because at 11 the button cannot be pressed and the
        // method itself must then stay in the menu.
        menu.StartGame();
        frames(1);
        // The menu's own build index is 11, which is what staying there gives.
        EXPECT_EQ(m_engine->activeSceneBuildIndex(), c.loadsIndex < 0 ? 11 : c.loadsIndex);
        EXPECT_EQ(services().settings->getInt("Level"), c.stored) << "reading does not rewrite it";
    }
}

TEST_F(GameTest, TheLevelsScreenOpensEveryLevelReachedWithItsBestStars) {
    struct Case {
        int stored;
        int open;  // tiles that play their level
    };
    // Stars are stored per level, apart from the progress, so they can exist for a level that is
    // still locked.
    services().settings->setInt("stars_level1", 3);
    services().settings->setInt("stars_level2", 1);
    services().settings->setInt("stars_level4", 2);  // kept from before, beyond what is open now
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{10, 10}, Case{11, 10}, Case{25, 10}}) {
        SCOPED_TRACE(c.stored);
        services().settings->setInt("Level", c.stored);
        openMenu();
        click("LevelsButton");
        ASSERT_TRUE(m_engine->find("LevelsPanel")->activeSelf());
        for (int level = 1; level <= 10; ++level) {
            const std::string tile = "LevelsPanel/Card/Tile" + std::to_string(level);
            EXPECT_EQ(m_engine->find(tile)->getComponent<Mivo::platform::ui::Button>()->interactable, level <= c.open) << level;
            EXPECT_EQ(textOf(tile + "/Label"), std::to_string(level));
            const int best = level == 1 ? 3 : level == 2 ? 1 : level == 4 ? 2 : 0;
            // Stars show only on open tiles: level 4's two stars read as 0 while the stored level
            // is 3, and as 2 once it is 10.
            EXPECT_EQ(m_engine->find(tile + "/Stars")->getComponent<game::StarRow>()->stars, level <= c.open ? best : 0) << level;
        }
        // A locked tile does nothing; the last open one plays its level again.
        if (c.open < 10) {
            click("LevelsPanel/Card/Tile" + std::to_string(c.open + 1));
            frames(1);
            EXPECT_EQ(m_engine->activeSceneName(), "Menu");
        }
        // The highest open tile: with 11 or 25 stored that is still level 10, as there is no
        // eleventh tile.
        click("LevelsPanel/Card/Tile" + std::to_string(c.open));
        frames(1);
        EXPECT_EQ(m_engine->activeSceneBuildIndex(), c.open);
        EXPECT_EQ(services().settings->getInt("Level"), c.stored) << "a replay leaves the progress as it is";
    }
}

TEST_F(GameTest, BackClosesTheLevelsScreenBeforeItQuits) {
    openMenu();
    click("LevelsButton");
    pressBack();
    EXPECT_FALSE(m_engine->find("LevelsPanel")->activeSelf());
    EXPECT_FALSE(m_app->quitRequested());
    // Opened again to close it the other way, by its button; with the screen gone, the next Back
    // has only the menu left to act on and quits.
    click("LevelsButton");
    click("LevelsPanel/Card/CloseButton");
    EXPECT_FALSE(m_engine->find("LevelsPanel")->activeSelf());
    pressBack();
    EXPECT_TRUE(m_app->quitRequested());
}

TEST_F(GameTest, NextFromAReplayedLevelGoesOnAndNeverLowersTheProgress) {
    services().settings->setInt("Level", 7);
    openMenu();
    click("LevelsButton");
    click("LevelsPanel/Card/Tile2");
    frames(1);
    ASSERT_EQ(m_engine->activeSceneName(), "Level2");
    EXPECT_EQ(m_engine->find("Title")->getComponent<Mivo::platform::ui::Text>()->text(), "Level 2") << "the level replayed";
    // Next counts from the level being played, not from the stored one: from level 2 it must reach
    // 3, while the stored 7 stays.
    m_engine->find("Level")->getComponent<game::GameManagerUI>()->NextLevel();
    frames(1);
    EXPECT_EQ(m_engine->activeSceneName(), "Level3");
    EXPECT_EQ(m_engine->find("Title")->getComponent<Mivo::platform::ui::Text>()->text(), "Level 3");
    EXPECT_EQ(services().settings->getInt("Level"), 7);
}

TEST_F(GameTest, MenuTextsFollowTheDeviceLanguage) {
    setLanguage("zh_CN.UTF-8");
    openMenu();
    EXPECT_EQ(textOf("Title"), "口渴的小树");
    EXPECT_EQ(textOf("LevelBadge/Label"), "关卡 1");
    EXPECT_EQ(textOf("StartButton/Label"), "开始");
}

TEST_F(GameTest, TheWateringCanPoursOnlyWhileTheWaterComesOut) {
    openMenu();
    const Mivo::platform::scene::SceneObject* can = m_engine->find("WateringCan");
    const auto* water = Mivo::platform::world::WaterSpawner::instance();
    ASSERT_NE(water, nullptr);
    // The tilt after the menu's first frame serves as the pouring angle that the later checks
    // compare with.
    const float pouring = can->rotation();
    frames(60);
    ASSERT_TRUE(water->kit()->streaming());
    EXPECT_FLOAT_EQ(can->rotation(), pouring);
    int framesToEnd = 0;
    // Bounded at 3600 frames, a minute of game time, so a stream that never ends fails the
    // assertion below and does not hang the test.
    while (water->kit()->streaming() && framesToEnd < 60 * 60) {
        frames(1);
        ++framesToEnd;
    }
    ASSERT_FALSE(water->kit()->streaming());
    frames(120);
    // Upright, or on its way there, once nothing comes out.
    EXPECT_LT(can->rotation(), pouring - 20.0f);
}

TEST_F(GameTest, BackQuitsInTheMenuAndDoesNothingInTheSplash) {
    ASSERT_TRUE(m_engine->start());
    // Ten frames and the two of the key press make 0.2 s, well inside the splash's two seconds, so
    // it is still showing when checked.
    frames(10);
    pressBack();
    EXPECT_FALSE(m_app->quitRequested());
    EXPECT_EQ(m_engine->activeSceneName(), "Splash");

    openMenu();
    pressBack();
    EXPECT_TRUE(m_app->quitRequested());
}

TEST_F(GameTest, MenuButtonsOpenTheLinksAndQuit) {
    openMenu();
    click("MoreGamesButton");
    click("RateUsButton");
    // Comparing the whole list also pins the order and that each click opened its link once.
    EXPECT_EQ(m_app->openedUrls(), (std::vector<std::string>{"https://www.example.com/thirstytree/more-games",
                                                             "https://www.example.com/thirstytree/rate"}));
    EXPECT_TRUE(log().contains("open link https://www.example.com/thirstytree/rate"));
    EXPECT_FALSE(m_app->quitRequested());
    click("QuitButton");
    EXPECT_TRUE(m_app->quitRequested());
    EXPECT_EQ(m_engine->activeSceneName(), "Menu");
}

TEST_F(GameTest, SplashAlwaysLastsTwoSecondsOfGameTime) {
    for (double frameSeconds : {1.0 / 60, 1.0 / 30, 1.0 / 144, 0.25, 0.7}) {
        SCOPED_TRACE(frameSeconds);
        ASSERT_TRUE(m_engine->start());
        double shown = 0;
        // The splash's first frame starts its wait.
        frames(1, frameSeconds);
        // Measured from the end of the first frame, since time before the wait began does not
        // count.
        const double began = m_engine->time().gameTime();
        // The 10 s cap ends the loop if the menu never comes, and the scene check below then
        // fails.
        while (m_engine->activeSceneName() == "Splash" && shown < 10) {
            frames(1, frameSeconds);
            shown = m_engine->time().gameTime() - began;
        }
        EXPECT_EQ(m_engine->activeSceneName(), "Menu");
        // The menu came on the frame after the one that reached 2 s, never earlier.
        EXPECT_GE(shown + 1e-9, 2.0 + frameSeconds);
        // With 0.7 s frames the wait passes 2 s at 2.1 and the menu is up at 2.8, between the
        // bounds of 2.7 and 3.4. The 1e-9 absorbs rounding in the summed frame times.
        EXPECT_LT(shown, 2.0 + 2 * frameSeconds + 1e-9);
    }
}

TEST_F(GameTest, ASplashLeftEarlyNeverLoadsTheMenuLater) {
    ASSERT_TRUE(m_engine->start());
    frames(30);
    ASSERT_TRUE(m_engine->loadSceneNow("Level3"));
    // The splash was left half a second into its wait; 200 frames are over three seconds, so a
    // wait that outlived its scene would have loaded the menu by now.
    frames(200);
    EXPECT_EQ(m_engine->activeSceneName(), "Level3");
}

}  // namespace
