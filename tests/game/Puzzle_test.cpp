// The water puzzle and the level screen on the game's own level scenes: turning, release,
// the tree's goal, the progress bar, the level's buttons, and the decorative menu water.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Adcontrol.h"
#include <mivo/MIVOUtil.h>
#include "game/Boundry.h"
#include "game/GameManagerUI.h"
#include "game/GameSetup.h"
#include "game/RotatePlatform.h"
#include "game/SpawnWater.h"
#include "game/TreeWater.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Slider.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/ui/UiSystem.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/Collider2D.h>
#include <mivo/platform/world/RigidBody2D.h>
#include <mivo/platform/world/WaterSpawner.h>
#include "tests/game/GameFixture.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::platform::scene::Engine;
using Mivo::platform::scene::SceneObject;
using Mivo::platform::scene::Vec2;
using Mivo::platform::world::WaterSpawner;


// Whatever 2D contacts its object is told of.
class Toucher : public Mivo::platform::scene::Component {
public:
    int touches = 0;
    void onContactBegin2D(SceneObject&) override { ++touches; }
};

// Tests reach scene objects by name through the helpers below. Contacts are mostly handed straight
// to dispatchContact2D, so drop counts are exact and do not depend on where the physics would
// carry the water.
class PuzzleTest : public gametest::GameFixture {
protected:
    // Loads a level by its build index, with its first frame run.
    void openLevel(int n) {
        ASSERT_TRUE(m_engine->loadSceneNow("Level" + std::to_string(n))) << ::testing::PrintToString(log().lines());
        frames(1);
        // A fatal assertion inside a helper leaves only the helper, not the test that called it.
        // The test body then carries on, so a failure here can be followed by a null tree() being
        // dereferenced.
        ASSERT_NE(tree(), nullptr);
    }
    // A point of the screen that is not over any control.
    Vec2 freePoint() {
        // The pointer is moved here as a side effect. In letGo(freePoint()) the argument is
        // evaluated first, so the pointer has already left any control before the release happens.
        // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
        const Vec2 at{360, 640};
        m_engine->input().pointerMoved(at);
        EXPECT_FALSE(m_engine->isPointerOverControl());
        return at;
    }
    // Looked up afresh on each call, because a scene load replaces the tree. After a restart call
    // this again; do not reuse a reference taken before it.
    game::TreeWater* tree() {
        SceneObject* o = m_engine->find("Tree");
        return o ? o->getComponent<game::TreeWater>() : nullptr;
    }
    game::RotatePlatform* platform(int n) {
        SceneObject* o = m_engine->find("Platform" + std::to_string(n));
        return o ? o->getComponent<game::RotatePlatform>() : nullptr;
    }
    // A bare object with no collider or rigid body, which is enough for contacts dispatched by
    // hand. A test that wants real physics must add those components itself.
    SceneObject& body(const std::string& name) { return m_engine->createObject(name); }
    // A missing object or component gives a message instead of a crash, so the failed comparison
    // prints the path that was not found.
    std::string textOf(const std::string& path) {
        SceneObject* o = m_engine->find(path);
        auto* t = o ? o->getComponent<Mivo::platform::ui::Text>() : nullptr;
        return t ? t->text() : "(no text at " + path + ")";
    }
    // Dereferences without a check, so a level scene must be loaded first.
    Mivo::platform::ui::Slider& progress() { return *m_engine->find("Progress")->getComponent<Mivo::platform::ui::Slider>(); }
    void placeBridge() {
        SceneObject& o = m_engine->createObject("AdBridge");
        o.addComponent<game::Adcontrol>();
    }
    // An unset key reads as level 1, so a first win without any stored level gives 2.
    int storedLevel() { return services().settings->getInt("Level").value_or(1); }

};

TEST_F(PuzzleTest, PlatformsTurnOnlyWhileHeldAwayFromControlsAndNeverAfterTheRelease) {
    openLevel(3);
    game::RotatePlatform* p1 = platform(1);
    game::RotatePlatform* p2 = platform(2);
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    SceneObject& o1 = *p1->object();
    SceneObject& o2 = *p2->object();
    const float a1 = o1.rotation(), a2 = o2.rotation();

    frames(30);
    EXPECT_EQ(o1.rotation(), a1) << "not held";

    // Held over a control (and let go away from it, so nothing is clicked).
    const Vec2 restart = *Mivo::platform::ui::UiSystem::centerOf(*m_engine, "RestartButton");
    // Thirty frames over the button would turn the platform by half a second's worth if the
    // control did not block it. The release is made elsewhere so that the level is not restarted.
    hold(restart, 30);
    letGo(freePoint());
    EXPECT_EQ(o1.rotation(), a1);
    EXPECT_EQ(m_engine->activeSceneName(), "Level3");

    // Held anywhere else: every platform turns, each at its own speed.
    hold(freePoint(), 30);
    // 30 frames of 1/60 s are half a second, hence speed times 0.5.
    EXPECT_NEAR(o1.rotation() - a1, p1->speedRotate * 0.5f, 1e-3f);
    EXPECT_NEAR(o2.rotation() - a2, p2->speedRotate * 0.5f, 1e-3f);
    letGo(freePoint());

    // After the release nothing turns again.
    click("ReleaseButton");
    // Asserted before the second hold, since an unchanged angle proves nothing unless the water
    // was really released.
    ASSERT_TRUE(game::SpawnWater::instance->WaterSpawned);
    const float b1 = o1.rotation();
    hold(freePoint(), 60);
    EXPECT_EQ(o1.rotation(), b1);
}

TEST_F(PuzzleTest, ASpeedOfNinetyTurnsNinetyDegreesInOneSecondOfHolding) {
    for (const float speed : {90.0f, -90.0f}) {
        // The frame count and the frame length cancel out: 144 frames of 1/144 s and 30 of 1/30 s
        // both make one second, so a turn that ignored the frame time would fail at some rate.
        for (const int perSecond : {60, 30, 144}) {
            SCOPED_TRACE(std::to_string(speed) + " at " + std::to_string(perSecond) + " frames a second");
            // Reloaded for each case, which puts the scene's own speed and angle back before the
            // next speed is set.
            openLevel(1);
            game::RotatePlatform* p = platform(1);
            p->speedRotate = speed;
            const float before = p->object()->rotation();
            hold(freePoint(), perSecond, 1.0 / perSecond);
            EXPECT_NEAR(p->object()->rotation() - before, speed, 1e-3f);
            // The platform's body turns with it at the next step.
            letGo(freePoint());
            // The body keeps its angle in radians while the object uses degrees, so it is
            // converted before comparing: 1.5708 becomes 90. The absolute angles are compared, not
            // the change since the hold.
            const float body = p->object()->getComponent<Mivo::platform::world::RigidBody2D>()->body().angle();
            EXPECT_NEAR(body * 180.0f / 3.14159265f, p->object()->rotation(), 1e-3f);
        }
    }
}

TEST_F(PuzzleTest, TheEightiethDropWinsOnceAndOnlyIt) {
    placeBridge();
    services().settings->setInt("Level", 4);  // the stored level is raised from what is stored
    openLevel(4);
    game::TreeWater& t = *tree();
    SceneObject& win = *t.Win.get();
    EXPECT_FALSE(win.activeSelf());
    const float startY = t.object()->position().y;
    // Goes one drop past the goal, to show that drop 81 is still counted and still lifts the tree
    // but does not repeat the win.
    for (int n = 1; n <= 81; ++n) {
        SceneObject& drop = body("Thing" + std::to_string(n));
        // Cleared before each contact, so the log checks below see only what this one drop caused.
        log().clear();
        m_engine->dispatchContact2D(*t.object(), drop);
        EXPECT_FALSE(drop.activeSelf()) << n;
        EXPECT_EQ(t.WaterDrops, n);
        EXPECT_FLOAT_EQ(game::SpawnWater::instance->waterDrop(), static_cast<float>(n));
        // No frame runs inside the loop, so each contact uses the same frame time and the rise
        // adds up evenly: 60 drops lift the tree by about 1.
        EXPECT_NEAR(t.object()->position().y - startY, n * kFrame, 1e-4) << "one frame's rise per drop";
        if (n < 80) {
            EXPECT_FALSE(win.activeSelf()) << n;
            EXPECT_FALSE(t.Completed);
            EXPECT_EQ(storedLevel(), 4);
        }
        if (n == 80) {
            EXPECT_TRUE(win.activeSelf());
            EXPECT_TRUE(t.Completed);
            // Raised by one from the stored 4. The checks up to drop 79 show that nothing is
            // written before the win.
            EXPECT_EQ(storedLevel(), 5);
            // The bridge asks for the level-end interstitial (none is configured here: a load).
            EXPECT_EQ(log().count("MIVOMSG MIVOUnityReport reportEvent name ADSHOW_levelend_it_load param reporter,unity"), 1u);
        }
        if (n == 81) {
            EXPECT_EQ(storedLevel(), 5) << "the win is handled once";
            EXPECT_FALSE(log().containsFragment("ADSHOW_levelend_it"));
        }
    }
}

TEST_F(PuzzleTest, AWinWithoutTheBridgeIsLoggedAndPlaysOn) {
    openLevel(2);
    game::TreeWater& t = *tree();
    for (int n = 1; n <= 80; ++n) m_engine->dispatchContact2D(*t.object(), body("Thing"));
    EXPECT_TRUE(t.Win->activeSelf());
    // The win is stored even with no bridge: the unset level counts as 1 and becomes 2. Only the
    // interstitial is lost.
    EXPECT_EQ(storedLevel(), 2);
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error, "Adcontrol instance missing, no interstitial"));
    frames(5);
    EXPECT_EQ(m_engine->activeSceneName(), "Level2");
}

TEST_F(PuzzleTest, TheTreeRisesByTheFrameTimeOrByItsOffsetWhenTheFrameIsLonger) {
    openLevel(1);
    game::TreeWater& t = *tree();
    SceneObject& o = *t.object();
    // A depth other than 0 is set first, so the later check for 0 shows that the contact itself
    // resets it.
    o.setPosition(Mivo::platform::scene::Vec3{o.position().x, o.position().y, 0.7f});
    // This frame's length remains the frame time for the contacts dispatched after it. Each rise
    // is the smaller of 0.25 and the offset, so the offset of 0.1, then 0.2, decides.
    frames(1, 0.25);  // a long frame: the rise is capped by pos, 0.1 then 0.2
    const float y0 = o.position().y;
    m_engine->dispatchContact2D(o, body("A"));
    EXPECT_NEAR(o.position().y - y0, 0.1f, 1e-5f);
    EXPECT_EQ(o.position().z, 0.0f) << "depth 0";
    m_engine->dispatchContact2D(o, body("B"));
    // Both rises together: 0.1 from the first drop and 0.2 from the second.
    EXPECT_NEAR(o.position().y - y0, 0.3f, 1e-5f);
    EXPECT_NEAR(t.newPos.y, y0 + 0.1f + 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(t.pos, 0.2f);
}

TEST_F(PuzzleTest, AnyBodyThatTouchesTheTreeIsDrunk) {
    openLevel(1);
    game::TreeWater& t = *tree();
    // A copy, not a reference, so it still holds the starting point after the tree has risen.
    const Vec2 top = t.object()->position().xy();
    SceneObject& ball = body("Ball");
    ball.setPosition(Vec2{top.x, top.y + 4.0f});
    ball.addComponent<Mivo::platform::world::RigidBody2D>();
    ball.addComponent<Mivo::platform::world::Collider2D>();  // a circle of radius 0.5
    // Waits up to two seconds for the fall and stops at the first frame in which the ball is
    // inactive, so the rise is measured right after the contact.
    for (int i = 0; i < 120 && ball.activeSelf(); ++i) frames(1);
    EXPECT_FALSE(ball.activeSelf());
    EXPECT_EQ(t.WaterDrops, 1);
    EXPECT_FLOAT_EQ(game::SpawnWater::instance->waterDrop(), 1.0f);
    EXPECT_NEAR(t.object()->position().y - top.y, kFrame, 1e-5) << "a contact in a fixed step: 1/60";
    EXPECT_FALSE(ball.getComponent<Mivo::platform::world::RigidBody2D>()->simulated());
    const float restsAt = ball.position().y;
    frames(30);
    EXPECT_EQ(ball.position().y, restsAt) << "out of play, it stays where it was drunk";
    EXPECT_EQ(t.WaterDrops, 1);
}

TEST_F(PuzzleTest, RestartLoadsTheLevelAnewFromItsStart) {
    openLevel(1);
    const float angle = platform(1)->object()->rotation();
    const Vec2 treeAt = tree()->object()->position().xy();
    // Turns the platform, pours water and feeds the tree before restarting, so that each value
    // checked afterwards has something to be reset from.
    hold(freePoint(), 40);
    letGo(freePoint());
    click("ReleaseButton");
    frames(90);
    for (int n = 0; n < 5; ++n) m_engine->dispatchContact2D(*tree()->object(), body("Thing"));
    ASSERT_GT(WaterSpawner::instance()->kit()->countIn(Mivo::platform::water::DropState::Flowing), 0);
    // At least five, not exactly five, because released water may have reached the tree during the
    // 90 frames as well.
    ASSERT_GE(tree()->WaterDrops, 5);

    click("RestartButton");
    // The restart takes effect with the next frame; the tree, the platform and the kit are then
    // fetched again from the new scene.
    frames(1);
    EXPECT_EQ(m_engine->activeSceneName(), "Level1");
    EXPECT_EQ(tree()->WaterDrops, 0);
    EXPECT_EQ(tree()->object()->position().xy(), treeAt);
    EXPECT_FALSE(tree()->Completed);
    EXPECT_FLOAT_EQ(game::SpawnWater::instance->waterDrop(), 0.0f);
    EXPECT_FALSE(game::SpawnWater::instance->WaterSpawned);
    EXPECT_EQ(platform(1)->object()->rotation(), angle);
    const auto* kit = WaterSpawner::instance()->kit();
    EXPECT_EQ(kit->countIn(Mivo::platform::water::DropState::Waiting), kit->storeSize());
    EXPECT_TRUE(m_engine->find("ReleaseButton")->activeSelf());
    EXPECT_FLOAT_EQ(progress().value(), 0.0f);
}

TEST_F(PuzzleTest, TheProgressBarIsTheDrunkDropsOverEightyInPercentNotClamped) {
    openLevel(4);
    for (const auto& [drops, expected] : {std::pair{0.0f, 0.0f}, {40.0f, 50.0f}, {80.0f, 100.0f}, {100.0f, 125.0f}}) {
        // Sets the count directly, without contacts, so the bar is tested apart from the win. The
        // frame that follows lets the bar read it.
        tree()->WaterDrops = static_cast<int>(drops);
        frames(1);
        // The requested value is drops / 80 * 100, so 100 drops ask for 125 while the slider
        // itself stops at 100.
        EXPECT_FLOAT_EQ(progress().requestedValue(), expected) << drops;
        EXPECT_FLOAT_EQ(progress().value(), std::min(expected, 100.0f)) << "the slider's range limits what it shows";
        // The bar says it in drops, of the goal, past the goal too.
        EXPECT_EQ(textOf("ProgressFrame/Count"), std::to_string(static_cast<int>(drops)) + " / 80");
    }
}

TEST_F(PuzzleTest, TheWinAndTheBarCountTheSameDrops) {
    // However a drop is counted (a body at the tree, or the scene's WaterScore call), the bar
    // and the win read one count: the bar is full exactly when the level is won.
    placeBridge();
    openLevel(2);
    game::TreeWater& t = *tree();
    for (int n = 1; n <= 80; ++n) {
        // Even drops go through WaterScore and odd ones through a contact, 40 each, so a route
        // with a count of its own would make the bar and the win disagree.
        if (n % 2 == 0) game::SpawnWater::instance->WaterScore();
        else m_engine->dispatchContact2D(*t.object(), body("Thing"));
        frames(1);
        // Compares two yes-or-no answers at every drop: at 79 the bar asks for 98.75 and both are
        // false, at 80 it asks for 100 and both are true.
        EXPECT_EQ(t.Completed, progress().requestedValue() >= 100.0f) << n;
        EXPECT_EQ(textOf("ProgressFrame/Count"), std::to_string(n) + " / 80");
    }
    EXPECT_TRUE(t.Completed);
    EXPECT_TRUE(t.Win->activeSelf());
    EXPECT_EQ(storedLevel(), 2);
}

TEST_F(PuzzleTest, StarsGoByTheDropsDrunkAndTheBestIsKeptUnderAKeyOfItsOwn) {
    // Level 3's scene: two stars from 89 drops, three from 94.
    for (const auto& [drops, stars] : {std::pair{79, 0}, {80, 1}, {88, 1}, {89, 2}, {93, 2}, {94, 3}, {120, 3}}) {
        SCOPED_TRACE(std::to_string(drops) + " drops");
        // The best from the previous case would hide a lower result, so it is removed. The stored
        // level is left alone and carries over from case to case.
        services().settings->remove("stars_level3");
        openLevel(3);
        ASSERT_EQ(tree()->twoStars, 89);
        ASSERT_EQ(tree()->threeStars, 94);
        for (int n = 0; n < drops; ++n) m_engine->dispatchContact2D(*tree()->object(), body("Thing"));
        EXPECT_EQ(tree()->stars(), stars);
        // With 79 drops there is no win, and a key that was not written counts as 0 stars.
        EXPECT_EQ(services().settings->getInt("stars_level3").value_or(0), stars);
    }
    // A poorer play later never lowers the best; the stored level is its own.
    openLevel(3);
    for (int n = 0; n < 80; ++n) m_engine->dispatchContact2D(*tree()->object(), body("Thing"));
    EXPECT_EQ(tree()->stars(), 1);
    // The 3 comes from the last case above, with 120 drops; this play earned only 1.
    EXPECT_EQ(services().settings->getInt("stars_level3"), 3);
    // Traced from an unset level, read as 1: the cases with 80, 88 and 89 drops raise it to 2, 3
    // and 4. From then on level 3 lies below the stored level, so later wins leave it at 4.
    EXPECT_EQ(storedLevel(), 4) << "wins raise the progress one level each until it passes level 3; then they are replays";
}

// The title names the stored level, whatever the scene's build index, except in a replay
// (a level below the stored one, played again from the Levels screen), which names itself.
TEST_F(PuzzleTest, TheTitleShowsTheStoredLevelNotTheBuildIndex) {
    // Nothing is stored yet, so the title says 1 although scene 3 is open. In the three steps of
    // this test the title is the smaller of the stored level and the scene's: 1, 2, then 3 with 4
    // stored.
    openLevel(3);
    EXPECT_EQ(textOf("Title"), "Level 1");
    EXPECT_EQ(textOf("WinPanel/Card/Success"), "Well watered!\nThe tree is growing.");
    EXPECT_EQ(textOf("FailPanel/Card/Fail"), "Out of water!\nTry again.");
    services().settings->setInt("Level", 2);
    m_engine->find("Level")->getComponent<game::GameManagerUI>()->Restart();
    frames(2);
    EXPECT_EQ(m_engine->activeSceneName(), "Level3");
    EXPECT_EQ(textOf("Title"), "Level 2");
    services().settings->setInt("Level", 4);
    m_engine->find("Level")->getComponent<game::GameManagerUI>()->Restart();
    frames(2);
    EXPECT_EQ(textOf("Title"), "Level 3") << "a replay";
}

TEST_F(PuzzleTest, TheLevelsButtonsGoWhereTheySay) {
    struct Case {
        int level;
        const char* button;
        const char* scene;
    };
    // Set apart from the levels opened below, to show that Next goes by the scene being played:
    // from level 3 it leads to Level4 although 7 is stored. Level 10 leads back to the menu.
    services().settings->setInt("Level", 7);
    for (const Case c : {Case{3, "NextButton", "Level4"}, Case{10, "NextButton", "Menu"},
                         Case{5, "WinMenuButton", "Menu"}, Case{6, "WinRestartButton", "Level6"},
                         Case{2, "MenuButton", "Menu"}}) {
        SCOPED_TRACE(c.button + std::string(" in level ") + std::to_string(c.level));
        openLevel(c.level);
        // The win screen covers the level's own buttons.
        if (std::string(c.button) != "MenuButton") m_engine->find("WinPanel")->setActive(true);
        click(c.button);
        frames(1);
        EXPECT_EQ(m_engine->activeSceneName(), c.scene);
    }
    // More games opens the level's link.
    openLevel(1);
    m_engine->find("WinPanel")->setActive(true);
    click("MoreGamesButton");
    // The whole list is compared, so a link opened twice would fail as well.
    EXPECT_EQ(m_app->openedUrls(), (std::vector<std::string>{"https://www.example.com/thirstytree/more-games"}));
    // The back key goes to the menu.
    openLevel(8);
    pressBack();
    frames(1);
    EXPECT_EQ(m_engine->activeSceneName(), "Menu");
}

TEST_F(PuzzleTest, TheReleaseLetsTheWholeStoreGoAndHidesTheReleaseControl) {
    openLevel(1);
    const auto* kit = WaterSpawner::instance()->kit();
    // With fewer than 80 drops in the store, the water alone could not reach the winning count.
    ASSERT_GE(kit->storeSize(), 80);
    EXPECT_EQ(kit->countIn(Mivo::platform::water::DropState::Waiting), kit->storeSize());
    click("ReleaseButton");
    EXPECT_TRUE(game::SpawnWater::instance->WaterSpawned);
    EXPECT_EQ(kit->countIn(Mivo::platform::water::DropState::Flowing), kit->storeSize());
    EXPECT_FALSE(m_engine->find("ReleaseButton")->activeSelf());
    EXPECT_FALSE(m_engine->find("TankWater")->activeSelf());
    // A second release lets go only drops still waiting: none.
    game::SpawnWater::instance->SpawnReady();
    EXPECT_EQ(kit->countIn(Mivo::platform::water::DropState::Flowing), kit->storeSize());
}

TEST_F(PuzzleTest, OneSpawnWaterPerLevelAndAnOldOneDoesNotStandInTheWay) {
    openLevel(1);
    game::SpawnWater* first = game::SpawnWater::instance.get();
    ASSERT_NE(first, nullptr);
    SceneObject& extra = m_engine->createObject("SecondWater");
    extra.addComponent<game::SpawnWater>();
    EXPECT_TRUE(extra.destroyed()) << "a second one removes its own object";
    EXPECT_TRUE(game::SpawnWater::instance.is(first));
    openLevel(2);
    ASSERT_NE(game::SpawnWater::instance.get(), nullptr);
    // The old pointer is only compared here, not read through, because its scene has been
    // replaced.
    EXPECT_FALSE(game::SpawnWater::instance.is(first));
    EXPECT_EQ(game::SpawnWater::instance->object()->name(), "Water");
}

TEST_F(PuzzleTest, BoundryRemovesWhatBeginsA3DContactAndTheDropsNeverReachIt) {
    openLevel(1);
    // A boundary with a 2D collider right under the tank: the water runs over it.
    SceneObject& edge = m_engine->createObject("Edge");
    const Vec2 tank = m_engine->find("Tank")->position().xy();
    edge.setPosition(Vec2{tank.x, tank.y - 1.0f});
    auto& wall = edge.addComponent<Mivo::platform::world::Collider2D>();
    (void)wall;
    edge.addComponent<game::Boundry>();
    // Sits on the same object as the boundary and counts 2D contacts. Without that count, an
    // untouched store of drops could simply mean that the water had missed the edge.
    auto& toucher = edge.addComponent<Toucher>();
    click("ReleaseButton");
    frames(60);
    EXPECT_GT(toucher.touches, 0) << "the drops touched it in 2D";
    const auto* kit = WaterSpawner::instance()->kit();
    int dropObjects = 0;
    // Asks for the object of each drop id; a drop removed by the boundary would leave the total
    // short of the store size.
    for (int d = 0; d < kit->storeSize(); ++d)
        dropObjects += WaterSpawner::instance()->dropObject(static_cast<Mivo::platform::water::DropId>(d)) ? 1 : 0;
    EXPECT_EQ(dropObjects, kit->storeSize()) << "no drop was removed";

    SceneObject& thing = body("Thing");
    // Dispatched by hand as a 3D contact, the one kind the boundary acts on. It destroys the other
    // object and stays in place itself.
    m_engine->dispatchContact3D(edge, thing);
    EXPECT_TRUE(thing.destroyed());
    EXPECT_FALSE(edge.destroyed());
}

TEST_F(PuzzleTest, TheMenuPoursDecorativeWater) {
    ASSERT_TRUE(m_engine->loadSceneNow("Menu"));
    // A second and a half with no release click: the menu's water starts by itself.
    frames(90);
    const WaterSpawner* water = WaterSpawner::instance();
    ASSERT_NE(water, nullptr);
    const auto* kit = water->kit();
    EXPECT_TRUE(kit->streaming());
    const int flowing = kit->countIn(Mivo::platform::water::DropState::Flowing);
    // The two bounds together tell a stream from a release: more than a few drops are out, yet
    // some of the store is still held back.
    EXPECT_GT(flowing, 10);
    EXPECT_LT(flowing, kit->storeSize()) << "a stream, one drop after another";
}

TEST_F(PuzzleTest, TheBridgeIsOneStartsTheSdkOnceAndStaysAcrossScenes) {
    placeBridge();
    game::Adcontrol* first = game::Adcontrol::instance.get();
    ASSERT_NE(first, nullptr);
    SceneObject& again = m_engine->createObject("AdBridge2");
    again.addComponent<game::Adcontrol>();
    EXPECT_TRUE(again.destroyed());
    // Both components write the init line, so two lines are expected, while the run count below
    // shows that only the first one started the SDK.
    EXPECT_EQ(log().count("MIVOMSG MIVOManager adver MIVOManager init"), 2u) << "the duplicate only logs";
    EXPECT_EQ(Mivo::MIVOUtil::AppRunCount(), 1) << "the SDK is started once";
    openLevel(1);
    openLevel(2);
    // Two level loads have passed since the bridge was placed, and the instance is still the same
    // object, unlike SpawnWater, which each level replaces.
    EXPECT_TRUE(game::Adcontrol::instance.is(first));
}

}  // namespace
