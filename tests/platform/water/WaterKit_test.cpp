#include <mivo/platform/water/WaterKit.h>

#include <gtest/gtest.h>

#include "tests/support/TestServices.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace waterkittest {

using namespace Mivo::platform::water;
using Mivo::platform::physics::PhysicsWorld;
using Mivo::platform::physics::Vec2;

WaterSettings smallStore(int size) {
    WaterSettings s;
    s.storeSize = size;
    s.spawnerPosition = {0.0f, 5.0f};
    s.streamDelay = 0.1f;
    return s;
}

int released(const WaterKit& kit) { return kit.storeSize() - kit.countIn(DropState::Waiting); }

TEST(WaterKitTest, ResetPutsEveryDropBackStopsTheStreamAndRestoresTheSpawner) {
    PhysicsWorld world;
    WaterKit kit(world, smallStore(120));
    kit.setDefaultDropCount(30);
    kit.setSpawnerAngle(0.7f);
    kit.setLaunchVelocity({3.0f, 1.0f});
    kit.fullRelease();
    kit.setActive(3, false);
    kit.streamRelease(50);
    for (int i = 0; i < 30; ++i) world.step();
    ASSERT_TRUE(kit.streaming());
    ASSERT_GT(released(kit), 30);

    kit.reset();

    EXPECT_EQ(kit.countIn(DropState::Waiting), 120);
    EXPECT_TRUE(kit.activeDrops().empty());
    EXPECT_FALSE(kit.streaming());
    EXPECT_EQ(kit.spawnerAngle(), 0.0f);
    EXPECT_EQ(kit.launchVelocity(), (Vec2{0.0f, -2.0f}));
    EXPECT_EQ(kit.defaultDropCount(), 120);
    EXPECT_EQ(kit.spawnerPosition(), (Vec2{0.0f, 5.0f}));  // the position is the scene's, not reset
    // Waiting drops are out of play: nothing moves them.
    const Vec2 before = kit.position(7);
    for (int i = 0; i < 30; ++i) world.step();
    EXPECT_EQ(kit.position(7), before);
    EXPECT_EQ(released(kit), 0);  // and the stopped stream lets nothing more go
}

TEST(WaterKitTest, FullReleaseLetsGoUpToTheDefaultCountOfWaitingDropsOnly) {
    PhysicsWorld world;
    WaterKit kit(world, smallStore(100));
    kit.setDefaultDropCount(40);
    EXPECT_EQ(kit.fullRelease(), 40);
    for (DropId d = 0; d < 5; ++d) kit.setActive(d, false);  // absorbed by the tree, say
    EXPECT_EQ(kit.fullRelease(), 40);
    EXPECT_EQ(kit.fullRelease(), 20);  // only 20 were still waiting
    EXPECT_EQ(kit.fullRelease(), 0);
    EXPECT_EQ(kit.countIn(DropState::Inactive), 5);
    EXPECT_EQ(kit.countIn(DropState::Flowing), 95);

    // They leave from the spawner with its launch velocity, turned with the spawner.
    kit.reset();
    kit.setSpawnerAngle(1.5707964f);
    kit.setDefaultDropCount(10);
    kit.fullRelease();
    for (DropId d = 0; d < 10; ++d) {
        EXPECT_NEAR(kit.velocity(d).x, 2.0f, 1e-5f);
        EXPECT_NEAR(kit.velocity(d).y, 0.0f, 1e-5f);
        EXPECT_LT((kit.position(d) - kit.spawnerPosition()).length(), 1.0f);
    }
}

TEST(WaterKitTest, AStreamWithoutDelayIsExactlyTheFullRelease) {
    PhysicsWorld worldA, worldB;
    WaterSettings s = smallStore(150);
    s.streamDelay = 0.0f;
    WaterKit full(worldA, s), stream(worldB, s);
    full.setDefaultDropCount(90);
    stream.setDefaultDropCount(90);
    EXPECT_EQ(full.fullRelease(), 90);
    EXPECT_EQ(stream.streamRelease(90), 90);
    EXPECT_FALSE(stream.streaming());
    for (int i = 0; i < 90; ++i) {
        worldA.step();
        worldB.step();
    }
    for (DropId d = 0; d < 150; ++d) {
        ASSERT_EQ(full.state(d), stream.state(d));
        ASSERT_EQ(full.position(d), stream.position(d));
    }
}

TEST(WaterKitTest, AStreamLetsOneDropGoPerDelayUpToItsCount) {
    PhysicsWorld world;  // steps of 1/60 s, a delay of 0.1 s: a drop every six steps
    WaterKit kit(world, smallStore(100));
    EXPECT_EQ(kit.streamRelease(5), 1);
    EXPECT_EQ(released(kit), 1);
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_EQ(released(kit), 1);
    world.step();
    EXPECT_EQ(released(kit), 2);
    for (int i = 0; i < 60; ++i) world.step();
    EXPECT_EQ(released(kit), 5);
    EXPECT_FALSE(kit.streaming());

    // A stream longer than what is waiting ends when the store is empty.
    kit.streamRelease(500);
    for (int i = 0; i < 6 * 100; ++i) world.step();
    EXPECT_EQ(released(kit), 100);
    EXPECT_FALSE(kit.streaming());
}

TEST(WaterKitTest, AnInactiveDropStaysOutUntilTheResetAndItsLifetimeDoesNotReturnIt) {
    PhysicsWorld world;
    WaterSettings s = smallStore(20);
    s.lifetime = 0.5f;
    WaterKit kit(world, s);
    kit.fullRelease();
    kit.setActive(4, false);
    const Vec2 where = kit.position(4);
    for (int i = 0; i < 60; ++i) world.step();  // a second: every flowing drop has expired

    EXPECT_EQ(kit.state(4), DropState::Inactive);
    EXPECT_EQ(kit.position(4), where);  // it stopped moving
    EXPECT_EQ(kit.countIn(DropState::Waiting), 19);
    EXPECT_EQ(kit.fullRelease(), 19);
    EXPECT_EQ(kit.state(4), DropState::Inactive);
    kit.streamRelease(20);
    for (int i = 0; i < 20; ++i) world.step();
    EXPECT_EQ(kit.state(4), DropState::Inactive);

    kit.reset();
    EXPECT_EQ(kit.state(4), DropState::Waiting);
    EXPECT_EQ(kit.fullRelease(), 20);
}

TEST(WaterKitTest, TheLifetimeReturnsAFlowingDropToTheStoreForTheNextRelease) {
    PhysicsWorld world;
    WaterSettings s = smallStore(10);
    s.lifetime = 0.25f;
    WaterKit kit(world, s);
    kit.fullRelease();
    for (int i = 0; i < 14; ++i) world.step();
    EXPECT_EQ(kit.countIn(DropState::Flowing), 10);
    world.step();  // 15 steps = 0.25 s
    EXPECT_EQ(kit.countIn(DropState::Waiting), 10);
    EXPECT_EQ(kit.fullRelease(), 10);
    EXPECT_EQ(kit.age(0), 0.0f);
}

TEST(WaterKitTest, AnInactiveDropMadeActiveAgainFlowsOnFromWhereItStopped) {
    PhysicsWorld world;
    WaterKit kit(world, smallStore(3));
    kit.fullRelease();
    kit.setActive(1, false);
    kit.setActive(1, true);
    EXPECT_EQ(kit.state(1), DropState::Flowing);
    kit.reset();
    kit.setActive(1, true);  // a waiting drop comes into play only by a release
    EXPECT_EQ(kit.state(1), DropState::Waiting);
}

TEST(WaterKitTest, TheNewestLiveKitIsTheInstance) {
    PhysicsWorld world;
    EXPECT_EQ(WaterKit::instance(), nullptr);
    {
        WaterKit first(world);
        EXPECT_EQ(WaterKit::instance(), &first);
        {
            WaterKit second(world);
            EXPECT_EQ(WaterKit::instance(), &second);
        }
        EXPECT_EQ(WaterKit::instance(), &first);
    }
    EXPECT_EQ(WaterKit::instance(), nullptr);
}

TEST(WaterKitTest, AKitOutlivingItsWorldStaysHarmless) {
    auto world = std::make_unique<PhysicsWorld>();
    WaterKit kit(*world, smallStore(10));
    kit.fullRelease();
    world.reset();
    EXPECT_EQ(kit.fullRelease(), 0);
    kit.reset();
    EXPECT_EQ(kit.fullRelease(), 10);
}

class WaterKitSettingsTest : public testsupport::ServicesFixture {};

TEST_F(WaterKitSettingsTest, FaultySettingsAreRefusedWholeWithALinePerFault) {
    PhysicsWorld world;
    WaterKit kit(world, smallStore(90));
    kit.fullRelease();
    WaterSettings bad = smallStore(-1);
    bad.dropRadius = 0.0f;
    bad.lifetime = -2.0f;
    bad.fluid.sleepSpeed = -0.1f;
    bad.fluid.sleepTime = 0.0f;
    EXPECT_FALSE(kit.configure(bad));
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error, "WaterKit settings refused: store size must be between 0 and 100000"));
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error, "WaterKit settings refused: drop radius must be between 0.005 and 10"));
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error, "WaterKit settings refused: lifetime must be 0 (for ever) or more"));
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error,
                               "WaterKit settings refused: fluid sleep speed must be between 0 (never) and 1"));
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error,
                               "WaterKit settings refused: fluid sleep time must be above 0 and at most 60 seconds"));
    EXPECT_EQ(kit.storeSize(), 90);
    EXPECT_EQ(kit.countIn(DropState::Flowing), 90);  // nothing was lost

    EXPECT_TRUE(kit.configure(smallStore(200)));
    EXPECT_EQ(kit.storeSize(), 200);
    EXPECT_EQ(kit.countIn(DropState::Waiting), 200);
    EXPECT_EQ(kit.defaultDropCount(), 200);
}

}  // namespace waterkittest
