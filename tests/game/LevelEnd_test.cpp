// How a level ends as a player lives it, on the game's own level scenes: the failure screen
// once the water has nothing left to do short of the goal (and never after a win, nor while a
// drop is still on its way), in every level within a bound of game time, the near miss, the tree's look as it drinks, and the sounds each event asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "game/DropHeadway.h"
#include "game/FailScreen.h"
#include "game/MuteButton.h"
#include "game/SpawnWater.h"
#include "game/StillWater.h"
#include "game/TreeLook.h"
#include "game/TreeWater.h"
#include <mivo/platform/audio/RecordingSoundPlayer.h>
#include <mivo/platform/core/FileOverrideResources.h>
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/ui/UiSystem.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/PhysicsSystem.h>
#include <mivo/platform/world/WaterSpawner.h>
#include "tests/game/GameFixture.h"

namespace {

using Mivo::platform::scene::SceneObject;
using Mivo::platform::scene::Vec2;

class LevelEndTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Mivo::platform::audio::wireSoundPlayer(m_sound);
    }
    void openLevel(int n) {
        ASSERT_TRUE(m_engine->loadSceneNow("Level" + std::to_string(n))) << ::testing::PrintToString(log().lines());
        frames(1);
    }
    game::TreeWater& tree() { return *m_engine->find("Tree")->getComponent<game::TreeWater>(); }
    game::TreeLook& look() { return *m_engine->find("Tree")->getComponent<game::TreeLook>(); }
    SceneObject& failPanel() { return *m_engine->find("FailPanel"); }
    std::string textOf(const std::string& path) {
        SceneObject* o = m_engine->find(path);
        auto* t = o ? o->getComponent<Mivo::platform::ui::Text>() : nullptr;
        return t ? t->text() : "(no text at " + path + ")";
    }
    float fastestDrop() {
        const auto* kit = Mivo::platform::world::WaterSpawner::instance()->kit();
        float fastest = 0;
        for (auto d : kit->activeDrops()) fastest = std::max(fastest, kit->velocity(d).length());
        return fastest;
    }
    // The level as in the game, with `store` drops in its tank in place of the shipped count.
    void openLevelWithStore(int n, int store) {
        const std::string name = "scenes/Level" + std::to_string(n);
        auto base = services().resources;
        std::string scene = *base->load(name);
        const auto at = scene.find("\"storeSize\": ");
        ASSERT_NE(at, std::string::npos);
        scene.replace(at, scene.find_first_of(",\n}", at) - at, "\"storeSize\": " + std::to_string(store));
        const auto file = m_dir.path() / ("Level" + std::to_string(n) + ".json");
        std::ofstream(file) << scene;
        services().resources = std::make_shared<Mivo::platform::FileOverrideResources>(
            base, std::map<std::string, std::filesystem::path, std::less<>>{{name, file}});
        openLevel(n);
        ASSERT_EQ(Mivo::platform::world::WaterSpawner::instance()->kit()->storeSize(), store);
    }
    // Holds for `holdFrames` away from every control, lets the water go, and plays until the
    // failure screen shows, the level is won and `afterWin` more seconds passed, or `limit`.
    // Returns the frames played after the release.
    int play(int holdFrames, double limit = 20.0, double afterWin = 0.0) {
        const Vec2 free{360, 700};
        m_engine->input().pointerMoved(free);
        EXPECT_FALSE(m_engine->isPointerOverControl());
        if (holdFrames > 0) hold(free, holdFrames);
        letGo(free);
        click("ReleaseButton");
        int n = 0, wonAt = -1;
        for (; n < static_cast<int>(limit * 60); ++n) {
            frames(1);
            if (failPanel().activeSelf()) {
                // The screen comes only once the level can no longer be won: the water
                // still about never wins it, and the card stays.
                for (int k = 0; k < 8 * 60 && !tree().Completed; ++k) frames(1);
                EXPECT_FALSE(tree().Completed) << "won after the failure screen, at " << n;
                EXPECT_TRUE(failPanel().activeSelf());
                break;
            }
            if (tree().Completed && wonAt < 0) wonAt = n;
            if (wonAt >= 0 && n - wonAt >= static_cast<int>(afterWin * 60)) break;
        }
        return n;
    }

    std::shared_ptr<Mivo::platform::audio::RecordingSoundPlayer> m_sound = std::make_shared<Mivo::platform::audio::RecordingSoundPlayer>();
};

TEST(StillWaterTest, TheWaterIsDoneAtRestForASecondOrGoingNowhereForThreeWhileTheTreeDrinksNothing) {
    using Frame = game::StillWater::Frame;
    constexpr int kSecond = 60;  // frames of 1/60 s
    struct Case {
        const char* what;
        int frames;
        std::function<Frame(int)> water;  // the figures of frame n
        int stillFrom;                    // the first frame that says still, -1 for never
    };
    const auto resting = [](int) { return Frame{true, 0, 0.05f, 0, false}; };
    // Faster than rest, but it never gets anywhere: the drop balanced on a plank's tip.
    const auto trembling = [](int n) { return Frame{true, 0, n % 7 == 0 ? 0.9f : 0.4f, n == 0 ? 1 : 0, false}; };
    const std::vector<Case> cases = {
        {"every drop at rest", 3 * kSecond, resting, 1 * kSecond - 1},
        {"released with nothing in play", 3 * kSecond, [](int) { return Frame{true, 0, 0.0f, 0, false}; }, 1 * kSecond - 1},
        {"a drop moving late in the second starts the wait again", 3 * kSecond,
         [](int n) { return Frame{true, 0, n == 50 ? 0.4f : 0.05f, 0, false}; }, 50 + 1 * kSecond},
        {"not released", 5 * kSecond, [](int) { return Frame{false, 0, 0.0f, 0, false}; }, -1},
        {"drops still waiting in the store", 5 * kSecond, [](int) { return Frame{true, 3, 0.0f, 0, false}; }, -1},
        {"one drop trembling for ever", 10 * kSecond, trembling, 3 * kSecond},
        {"a trembling drop while the tree still drinks now and then", 20 * kSecond,
         [trembling](int n) { Frame f = trembling(n); f.drank = n % 2 * kSecond == 0; return f; }, -1},
        {"a slow trickle that reaches the tree after a while", 20 * kSecond,
         [](int n) { return Frame{true, 0, 0.3f, n % 1 * kSecond == 0 ? 1 : 0, n == 12 * kSecond}; }, -1},
        {"the trickle dries up: a second at rest after its last drop stops", 20 * kSecond,
         [](int n) { return Frame{true, 0, n < 12 * kSecond ? 0.3f : 0.0f, n < 12 * kSecond && n % 1 * kSecond == 0 ? 1 : 0, false}; },
         13 * kSecond - 1},
        {"a creeping drop makes headway once in three seconds", 20 * kSecond,
         [](int n) { return Frame{true, 0, 0.2f, n % (3 * kSecond - 2) == 0 ? 1 : 0, false}; }, -1},
    };
    for (const Case& c : cases) {
        game::StillWater w;
        int stillFrom = -1;
        for (int n = 0; n < c.frames; ++n)
            if (w.watch(1.0 / 60.0, c.water(n)) && stillFrom < 0) stillFrom = n;
        EXPECT_EQ(stillFrom, c.stillFrom) << c.what;
        EXPECT_EQ(w.still(), c.stillFrom >= 0) << c.what;
    }
}

TEST(DropHeadwayTest, ADropMakesHeadwayOnlyWhenItGetsSomewhere) {
    game::DropHeadway h;
    EXPECT_TRUE(h.moved(7, {1.0f, 1.0f})) << "first seen";
    // Shaking within a hair of one point, however long.
    for (int n = 0; n < 600; ++n) EXPECT_FALSE(h.moved(7, {1.0f + (n % 2 ? 0.02f : -0.02f), 1.0f + static_cast<float>(n % 3) * 0.01f})) << n;
    EXPECT_TRUE(h.moved(7, {1.01f + game::DropHeadway::kDistance, 1.0f})) << "on its way";
    EXPECT_FALSE(h.moved(7, {1.1f + game::DropHeadway::kDistance, 1.0f})) << "measured from where it last got to";
    EXPECT_TRUE(h.moved(3, {1.0f, 1.0f})) << "every drop on its own";
    // A creep along a ledge: headway every kDistance.
    int made = 0;
    for (int n = 1; n <= 100; ++n) made += h.moved(3, {1.0f - static_cast<float>(n) * 0.03f, 1.0f});
    EXPECT_EQ(made, 9);
}

TEST_F(LevelEndTest, AMissShowsTheFailureScreenWithTheCountOnceTheLevelCannotBeWon) {
    openLevel(2);  // let go at once, the water misses the tree
    EXPECT_FALSE(failPanel().activeSelf());
    const int played = play(0);
    ASSERT_TRUE(failPanel().activeSelf()) << "after " << played << " frames";
    EXPECT_LT(tree().WaterDrops, 70);
    // Once the water has run down past the tree, long before it lies still.
    EXPECT_LT(played, 4 * 60);
    EXPECT_EQ(textOf("FailPanel/Card/Fail"), "Out of water!\nTry again.");
    EXPECT_EQ(textOf("FailPanel/Card/Count"), std::to_string(tree().WaterDrops) + " / 80");
    EXPECT_FALSE(m_engine->find("FailPanel/Card/NearMiss")->activeSelf()) << "not a near miss";
    EXPECT_EQ(m_sound->played("miss"), 1);
    // Its buttons: Restart reloads the level; Menu (checked in the next play) leaves it.
    click("FailRestartButton");
    frames(1);
    EXPECT_FALSE(failPanel().activeSelf()) << "the level loaded anew";
    EXPECT_EQ(m_engine->activeSceneName(), "Level2");
    play(0);
    ASSERT_TRUE(failPanel().activeSelf());
    click("FailMenuButton");
    frames(1);
    EXPECT_EQ(m_engine->activeSceneName(), "Menu");
}

TEST_F(LevelEndTest, TheFailureScreenWaitsWhileTheDropsInTheStoreCouldStillWin) {
    // Level 9 let go at once brings the tree nothing; here it holds 20 drops and the tree has
    // drunk 75 already, so five more would win: while five wait in the store, the level is
    // open, however still the water let go lies.
    openLevelWithStore(9, 20);
    for (int n = 0; n < 75; ++n) m_engine->dispatchContact2D(*tree().object(), m_engine->createObject("Drop"));
    auto* spawner = Mivo::platform::world::WaterSpawner::instance();
    spawner->setDefaultDropCount(14);  // six drops stay in the store
    click("ReleaseButton");
    for (int n = 0; n < 60 * 20; ++n) {
        frames(1);
        ASSERT_FALSE(failPanel().activeSelf()) << "six drops wait, five would win: " << n;
    }
    // The last ones fall one by one, half a second apart: open while five could still come.
    spawner->setDefaultDropCount(1);
    for (int n = 0; n < 6 * 30; ++n) {
        if (n % 30 == 0) spawner->fullRelease();
        frames(1);
        const int waiting = spawner->kit()->countIn(Mivo::platform::water::DropState::Waiting);
        if (waiting >= 5) {
            ASSERT_FALSE(failPanel().activeSelf()) << n;
        }
    }
    EXPECT_EQ(spawner->kit()->countIn(Mivo::platform::water::DropState::Waiting), 0);
    for (int n = 0; n < 60 * 10 && !failPanel().activeSelf(); ++n) frames(1);
    EXPECT_TRUE(failPanel().activeSelf());
    EXPECT_FALSE(tree().Completed);
}

TEST_F(LevelEndTest, ADropFallingOutOfTheWorldDoesNotKeepTheLevelOpen) {
    openLevel(2);
    auto* spawner = Mivo::platform::world::WaterSpawner::instance();
    auto* kit = spawner->kit();
    spawner->setDefaultDropCount(kit->storeSize() - 1);
    click("ReleaseButton");
    // The last drop is let go far below the ground: it falls for ever.
    kit->setSpawnerPosition({0.0f, -40.0f});
    spawner->setDefaultDropCount(1);
    ASSERT_EQ(spawner->fullRelease(), 1);
    int n = 0;
    for (; n < 60 * 25 && !failPanel().activeSelf(); ++n) frames(1);
    EXPECT_TRUE(failPanel().activeSelf());
    // Far below every collider, the water takes the lost drop out of play on its way down.
    EXPECT_TRUE(kit->leftWorld(static_cast<Mivo::platform::water::DropId>(kit->storeSize() - 1)));
}

TEST_F(LevelEndTest, DropsTremblingForEverDoNotKeepAMissOpen) {
    // A slab under level 5's pool shakes up and down for as long as one plays: the drops on
    // it tremble faster than rest and never settle, but go nowhere.
    for (int drunkBefore : {0, 75}) {
        SCOPED_TRACE(std::to_string(drunkBefore) + " drunk before the release");
        openLevel(5);
        for (int n = 0; n < drunkBefore; ++n) m_engine->dispatchContact2D(*tree().object(), m_engine->createObject("Drop"));
        auto* physics = m_engine->findSystem<Mivo::platform::world::PhysicsSystem>();
        ASSERT_NE(physics, nullptr);
        ASSERT_NE(physics->world(), nullptr);
        using namespace Mivo::platform::physics;
        const Mivo::platform::physics::Vec2 rest{-3.2f, -5.76f};
        PhysicsBody slab = physics->world()->createBody(BodyDesc::of(BodyType::Kinematic, rest, 0.0f));
        slab.addCollider(ColliderDesc::box(0.3f, 0.05f));
        click("ReleaseButton");
        int played = 0;
        for (; played < 30 * 60 && !failPanel().activeSelf(); ++played) {
            slab.setPosition({rest.x, rest.y + (played % 2 == 0 ? 0.0025f : -0.0025f)});
            frames(1);
        }
        ASSERT_TRUE(failPanel().activeSelf()) << "after " << played << " frames";
        EXPECT_GE(fastestDrop(), game::StillWater::kRestSpeed) << "the drops still tremble";
        EXPECT_LT(played, 20 * 60);
        EXPECT_EQ(textOf("FailPanel/Card/Count"), std::to_string(tree().WaterDrops) + " / 80");
        EXPECT_EQ(m_engine->find("FailPanel/Card/NearMiss")->activeSelf(), drunkBefore > 0);
        EXPECT_EQ(m_sound->played("miss"), drunkBefore > 0 ? 2 : 1);
    }
}

TEST_F(LevelEndTest, EveryLevelsMissEndsInTheFailureScreenWithinItsBoundOfGameTime) {
    // Let go at once, or after a hold too short to turn any platform onto its line.
    int slowest = 0;
    for (int level = 1; level <= 10; ++level) {
        for (int holdFrames : {0, 30}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", held " + std::to_string(holdFrames) + " frames");
            openLevel(level);
            const int played = play(holdFrames, 60.0);
            ASSERT_FALSE(tree().Completed);
            EXPECT_TRUE(failPanel().activeSelf()) << "after " << played << " frames";
            slowest = std::max(slowest, played);
            // Let go at once, the water runs down past every tree within seconds: the card comes
            // then, not once the pooled water has settled (11 to 20 s later).
            if (holdFrames == 0) {
                EXPECT_LT(played, 8 * 60);
            }
        }
    }
    EXPECT_LT(slowest, 30 * 60) << "frames from the release to the failure screen, at most";
}

// The device's language is read as the SDK starts: one start a language.
class NearMissTest : public LevelEndTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(NearMissTest, ANearMissSaysSoCloseInTheDevicesLanguage) {
    setLanguage(GetParam().first);
    openLevel(5);  // let go at once, the water misses the tree
    // As if most of the water had reached the tree already.
    for (int n = 0; n < 73; ++n) m_engine->dispatchContact2D(*tree().object(), m_engine->createObject("Drop"));
    play(0);
    ASSERT_TRUE(failPanel().activeSelf());
    ASSERT_GE(tree().WaterDrops, 80 - game::FailScreen::kNearMiss);
    ASSERT_LT(tree().WaterDrops, 80);
    EXPECT_TRUE(m_engine->find("FailPanel/Card/NearMiss")->activeSelf());
    EXPECT_EQ(textOf("FailPanel/Card/NearMiss"), GetParam().second);
    EXPECT_EQ(textOf("FailPanel/Card/Count"), std::to_string(tree().WaterDrops) + " / 80");
}

TEST_F(LevelEndTest, ANearMissIsAMissByTenDropsOrFewer) {
    // 70 drunk is ten short of the 80 that win: "So close!"; 69 is eleven short: a plain miss.
    // The tank holds one drop, let go at once, which does not reach the tree.
    for (const auto& [drunk, close] : {std::pair{70, true}, std::pair{69, false}}) {
        SCOPED_TRACE(std::to_string(drunk) + " drunk");
        openLevelWithStore(9, 1);
        for (int n = 0; n < drunk; ++n) m_engine->dispatchContact2D(*tree().object(), m_engine->createObject("Drop"));
        play(0);
        ASSERT_TRUE(failPanel().activeSelf());
        ASSERT_EQ(tree().WaterDrops, drunk);
        EXPECT_EQ(m_engine->find("FailPanel/Card/NearMiss")->activeSelf(), close);
        EXPECT_EQ(textOf("FailPanel/Card/NearMiss"), close ? "So close!" : "");
        EXPECT_EQ(textOf("FailPanel/Card/Count"), std::to_string(drunk) + " / 80");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, NearMissTest,
                         ::testing::Values(std::pair{"en_US.UTF-8", "So close!"}, std::pair{"zh_CN.UTF-8", "差一点！"}),
                         [](const auto& language) { return std::string(language.param.first).substr(0, 2); });

TEST_F(LevelEndTest, AWonLevelNeverShowsTheFailureScreenAndTheTreeCelebrates) {
    openLevel(1);
    play(156, 20.0, 12.0);  // the level's hint: 2.6 s; then twelve seconds more, the water at rest
    ASSERT_TRUE(tree().Completed);
    EXPECT_FALSE(failPanel().activeSelf());
    EXPECT_TRUE(m_engine->find("WinPanel")->activeSelf());
    EXPECT_EQ(m_sound->played("miss"), 0);
    EXPECT_EQ(m_sound->played("win"), 1);
    EXPECT_EQ(m_sound->played("release"), 1);
    EXPECT_EQ(m_sound->played("button"), 1) << "the release button";
    // Drinking is heard, but not once a drop.
    EXPECT_GE(m_sound->played("drink"), 3);
    EXPECT_LT(m_sound->played("drink"), tree().WaterDrops / 4);
    EXPECT_GT(look().crownScale(), 1.2f) << "the crown swelled with the drops";
    EXPECT_FALSE(look().celebrating()) << "the celebration is over";
}

// A win raises the stored level by one as the player plays on; a replayed level's win (a
// level below the stored one) neither lowers the progress nor skips the levels between.
TEST_F(LevelEndTest, AWinRaisesTheProgressByOneButAReplayedLevelsWinKeepsIt) {
    struct Case {
        int stored;
        int won;
        int after;
    };
    for (const Case c : {Case{1, 1, 2}, Case{4, 4, 5}, Case{8, 1, 8}, Case{8, 7, 8}, Case{10, 10, 11}, Case{11, 3, 11}}) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << ", won " << c.won);
        services().settings->setInt("Level", c.stored);
        openLevel(c.won);
        for (int drop = 0; drop < 80; ++drop) tree().count();
        ASSERT_TRUE(tree().Completed);
        EXPECT_EQ(services().settings->getInt("Level"), c.after);
    }
}

TEST_F(LevelEndTest, EachDropDrunkSplashesWhereItTouchedAndTheTrunkGrowsFromTheGround) {
    openLevel(3);
    game::TreeWater& t = tree();
    const float ground = look().groundY();
    EXPECT_FLOAT_EQ(ground, t.object()->position().y);
    const float scale0 = look().crownScale();
    for (int n = 0; n < 5; ++n) {
        SceneObject& drop = m_engine->createObject("Drop");
        drop.setPosition(Vec2{t.object()->position().x + 0.3f, t.object()->position().y + 1.2f});
        m_engine->dispatchContact2D(*t.object(), drop);
    }
    EXPECT_EQ(look().splashCount(), 5u);
    EXPECT_GT(look().crownScale(), scale0);
    EXPECT_FLOAT_EQ(look().groundY(), ground) << "the trunk stays rooted as the tree rises";
    EXPECT_GT(t.object()->position().y, ground);
    EXPECT_EQ(m_sound->played("drink"), 1) << "five drops in one frame are one sound";
    frames(static_cast<int>(game::TreeLook::kSplashSeconds * 60) + 2);
    EXPECT_EQ(look().splashCount(), 0u) << "splashes fade";
    frames(10);
    m_engine->dispatchContact2D(*t.object(), m_engine->createObject("Late"));
    EXPECT_EQ(m_sound->played("drink"), 2);
}

TEST_F(LevelEndTest, WaterAtTheRootsIsDrunkInEveryLevelAtAnyHeightOfTheTree) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        openLevel(level);
        game::TreeWater& t = tree();
        const Vec2 root = t.object()->position().xy();
        // The tree as high as the largest store can raise it.
        t.object()->setPosition(Vec2{root.x, root.y + 120.0f / 60.0f});
        frames(1);
        // A drop resting on the ground beside the trunk, where the tree stood at the start.
        auto* spawner = Mivo::platform::world::WaterSpawner::instance();
        auto* kit = spawner->kit();
        kit->setSpawnerPosition({root.x + 0.22f, root.y + 0.12f});
        kit->setLaunchVelocity({-0.5f, 0.0f});
        spawner->setDefaultDropCount(1);
        spawner->fullRelease();
        frames(30);
        EXPECT_EQ(t.WaterDrops, 1);
    }
}

TEST_F(LevelEndTest, TheMenuLoopsQuietlyAndTheMuteChoiceSurvivesARestart) {
    const auto file = m_dir.path() / "settings.db";
    services().settings = Mivo::platform::SettingsStore::open(file);
    ASSERT_TRUE(m_engine->loadSceneNow("Menu"));
    frames(1);
    EXPECT_EQ(m_sound->loop(), "menu");
    EXPECT_FALSE(m_sound->muted());
    EXPECT_EQ(textOf("SoundButton/Label"), "Sound: on");
    click("SoundButton");
    EXPECT_TRUE(m_sound->muted());
    EXPECT_EQ(textOf("SoundButton/Label"), "Sound: off");
    m_engine->loadScene(1);
    frames(1);
    EXPECT_EQ(m_sound->loop(), "") << "a level plays without the menu's loop";

    // The app starts again: a new process, its store opened from the same file.
    m_engine.reset();
    services().settings.reset();
    auto fresh = std::make_shared<Mivo::platform::audio::RecordingSoundPlayer>();
    Mivo::platform::audio::wireSoundPlayer(fresh);
    services().settings = Mivo::platform::SettingsStore::open(file);
    m_engine = std::make_unique<Mivo::platform::scene::Engine>();
    m_engine->setScreenSize(720, 1280);
    game::setUpEngine(*m_engine);
    ASSERT_TRUE(m_engine->loadSceneNow("Menu"));
    frames(1);
    EXPECT_TRUE(fresh->muted());
    EXPECT_EQ(textOf("SoundButton/Label"), "Sound: off");
    click("SoundButton");
    EXPECT_FALSE(fresh->muted());
    EXPECT_EQ(services().settings->getInt(game::MuteButton::kKey), 0);
}

}  // namespace
