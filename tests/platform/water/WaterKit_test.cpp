#include <mivo/platform/water/WaterKit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// Counts inactive drops as well as flowing ones; a drop that its lifetime has sent back to the
// store no longer counts.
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
    // Half a second at a drop per 0.1 s: about six of the stream's 50 are out on top of the 30, so
    // the reset finds the stream still running.
    for (int i = 0; i < 30; ++i) world.step();
    ASSERT_TRUE(kit.streaming());
    ASSERT_GT(released(kit), 30);

    kit.reset();

    EXPECT_EQ(kit.countIn(DropState::Waiting), 120);
    EXPECT_TRUE(kit.activeDrops().empty());
    EXPECT_FALSE(kit.streaming());
    EXPECT_EQ(kit.spawnerAngle(), 0.0f);
    EXPECT_EQ(kit.launchVelocity(), (Vec2{0.0f, -2.0f}));
    // The default count is the whole store unless one is set, so the reset undoes the 30 set
    // above.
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
    // Angle and count are set after the reset, which would put both back. A quarter turn takes the
    // launch velocity (0, -2) to (2, 0); it is read before any step, so gravity has not changed it
    // yet.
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
    // Each kit has a world of its own and both take the same number of steps, so the two runs can
    // be compared drop by drop with exact equality.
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
    // The first drop goes at once and is the one returned; the delay runs from there, so the
    // second leaves on the sixth step.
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
    // 95 drops were waiting: one goes at once and the other 94 need 94 * 6 = 564 steps, so 600 are
    // enough.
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
    // Nothing is waiting now, and the 20 steps, 0.33 s, end before the lifetime of 0.5 s returns a
    // drop. The stream could let something go only by taking drop 4, which it must not.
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
            // Destroyed at the end of the inner block, before the first kit, which must then
            // become the instance again.
            WaterKit second(world);
            EXPECT_EQ(WaterKit::instance(), &second);
        }
        EXPECT_EQ(WaterKit::instance(), &first);
    }
    EXPECT_EQ(WaterKit::instance(), nullptr);
}

TEST(WaterKitTest, AKitOutlivingItsWorldStaysHarmless) {
    // Held by pointer so that the world can be destroyed first; as a plain local it would outlive
    // the kit, since locals are destroyed in reverse order.
    auto world = std::make_unique<PhysicsWorld>();
    WaterKit kit(*world, smallStore(10));
    kit.fullRelease();
    world.reset();
    // Zero because all ten have already been released, not because the world is gone: after the
    // reset the same kit lets ten go again.
    EXPECT_EQ(kit.fullRelease(), 0);
    kit.reset();
    EXPECT_EQ(kit.fullRelease(), 10);
}

// The default drop count stays within the store: a full release never asks for drops the
// store does not hold, nor for a negative number of them.
TEST(WaterKitTest, TheDefaultDropCountIsClampedToTheStore) {
    struct Case {
        int asked, kept;
    };
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{1, 1}, Case{37, 37}, Case{60, 60}, Case{61, 60}, Case{100000, 60}}) {
        PhysicsWorld world;
        WaterKit kit(world, smallStore(60));
        kit.setDefaultDropCount(c.asked);
        EXPECT_EQ(kit.defaultDropCount(), c.kept) << "asked " << c.asked;
        EXPECT_EQ(kit.fullRelease(), c.kept) << "asked " << c.asked;
    }
}

// No drop ever moves faster than the fluid's speed limit, however it was launched or however
// long it fell; a slower one keeps its speed.
TEST(WaterKitTest, NoDropMovesFasterThanTheSpeedLimit) {
    struct Case {
        const char* what;
        Vec2 launch;
        float gravityScale;
        float maxSpeed;
        int steps;
        float expected;  // the speed after the steps
    };
    const Case cases[] = {
        {"launched over the limit", {40.0f, 0.0f}, 0.0f, 25.0f, 1, 25.0f},
        {"launched under the limit", {10.0f, 0.0f}, 0.0f, 25.0f, 1, 10.0f},
        {"launched aslant over a lower limit", {9.0f, 12.0f}, 0.0f, 12.0f, 3, 12.0f},
        {"falling for three seconds", {0.0f, 0.0f}, 1.0f, 25.0f, 180, 25.0f},
        {"falling for half a second", {0.0f, 0.0f}, 1.0f, 25.0f, 30, 9.81f * 0.5f},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        WaterSettings s = smallStore(1);
        s.gravityScale = c.gravityScale;
        s.launchVelocity = c.launch;
        s.fluid.maxSpeed = c.maxSpeed;
        s.fluid.restDrag = 0.0f;
        WaterKit kit(world, s);
        kit.fullRelease();
        Vec2 before = kit.position(0);
        float fastestMove = 0.0f;
        for (int i = 0; i < c.steps; ++i) {
            world.step();
            fastestMove = std::max(fastestMove, (kit.position(0) - before).length());
            before = kit.position(0);
        }
        // Velocities come from the motion in float steps of a few milliseconds: a little rounding.
        EXPECT_NEAR(kit.velocity(0).length(), c.expected, 0.005f * c.expected) << c.what;
        EXPECT_LE(fastestMove, c.maxSpeed * world.timeStep() * 1.0001f) << c.what;
    }
}

// A stream's drops leave a fixed delay apart, whatever the world's step: a drop whose time
// came partway through a step starts where, and as fast as, it would be had it left then
// (the launch velocity plus gravity for the time since), so the jet stays evenly spaced.
// The drops are launched fast enough to fly clear of each other.
TEST(WaterKitTest, AStreamDropStartsAsIfItHadLeftOnTime) {
    struct Case {
        float delay;
        Vec2 launch;
        float angle;
    };
    for (const Case c : {Case{0.025f, {0.0f, -12.0f}, 0.0f}, Case{0.05f, {6.0f, 1.0f}, 0.0f},
                         Case{0.07f, {0.0f, -5.0f}, 0.6f}}) {
        PhysicsWorld world;
        WaterSettings s = smallStore(12);
        s.streamDelay = c.delay;
        s.fluid.restDrag = 0.0f;
        WaterKit kit(world, s);
        kit.setLaunchVelocity(c.launch);
        kit.setSpawnerAngle(c.angle);
        kit.streamRelease(12);
        const float co = std::cos(c.angle), si = std::sin(c.angle);
        const Vec2 launch{co * c.launch.x - si * c.launch.y, si * c.launch.x + co * c.launch.y};
        const Vec2 g = world.gravity();
        for (int step = 1; step <= 12; ++step) {
            world.step();
            const float now = static_cast<float>(step) * world.timeStep();
            for (DropId d : kit.activeDrops()) {
                const float flown = now - static_cast<float>(d) * c.delay;  // drop d left at d delays
                const Vec2 v = launch + g * flown;
                const Vec2 p = kit.spawnerPosition() + launch * flown + g * (0.5f * flown * flown);
                SCOPED_TRACE(::testing::Message() << "delay " << c.delay << ", step " << step << ", drop " << d);
                // Gravity over one step is 0.16 units/s; the rest is the rounding of float steps.
                EXPECT_NEAR(kit.velocity(d).x, v.x, 0.01f);
                EXPECT_NEAR(kit.velocity(d).y, v.y, 0.01f);
                // The stream's jitter moves a drop sideways by up to a twentieth of its radius.
                EXPECT_NEAR((kit.position(d) - p).length(), 0.0f, 0.05f * s.dropRadius + 2e-3f);
            }
        }
        EXPECT_GE(kit.activeDrops().size(), 3u);
    }
}

// A drop out of the world leaves play as if made inactive, by one rule: beyond the bounds the
// scene declares, or past every collider along gravity (by the margin) and falling on. It
// stays out, whatever asks it back, until the next reset.
TEST(WaterKitTest, ADropOutOfTheWorldLeavesPlayUntilTheReset) {
    struct Case {
        const char* what;
        Vec2 gravity;
        Vec2 launch;
        bool bounded;
        bool leaves;
    };
    // A ledge 2 wide at the origin; the drop starts 0.5 beside it, 1 above its top.
    const Case cases[] = {
        {"falls past the ledge", {0.0f, -9.81f}, {0.0f, 0.0f}, false, true},
        {"falls sideways past it", {9.81f, 0.0f}, {0.0f, 0.0f}, false, true},
        {"thrown up, with no bounds", {0.0f, -9.81f}, {0.0f, 30.0f}, false, false},
        {"thrown up past the bounds", {0.0f, -9.81f}, {0.0f, 30.0f}, true, true},
        {"without gravity", {0.0f, 0.0f}, {0.0f, -3.0f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld world;
        world.setGravity(c.gravity);
        Mivo::platform::physics::PhysicsBody ledge = world.createBody(Mivo::platform::physics::BodyDesc::staticAt({0.0f, 0.0f}, 0.0f));
        ledge.addCollider(Mivo::platform::physics::ColliderDesc::box(1.0f, 0.1f));
        WaterSettings s = smallStore(1);
        s.spawnerPosition = {1.5f, 1.1f};
        s.launchVelocity = c.launch;
        if (c.bounded) {
            s.worldMin = {-10.0f, -10.0f};
            s.worldMax = {10.0f, 10.0f};
        }
        WaterKit kit(world, s);
        kit.fullRelease();
        // Steps until the drop is out of play, or two seconds.
        int steps = 0;
        while (steps < 120 && kit.isActive(0)) {
            world.step();
            ++steps;
        }
        EXPECT_EQ(kit.leftWorld(0), c.leaves);
        EXPECT_EQ(kit.isActive(0), !c.leaves);
        if (!c.leaves) continue;
        EXPECT_EQ(kit.state(0), DropState::Inactive);
        const Vec2 p = kit.position(0);
        // It left where the rule says, not sooner: past the margin (or the bounds).
        if (c.bounded)
            EXPECT_GT(p.y, 10.0f);
        else if (c.gravity.y < 0.0f)
            EXPECT_LT(p.y, -0.1f - WaterKit::kOutOfWorldMargin);
        else
            EXPECT_GT(p.x, 1.0f + WaterKit::kOutOfWorldMargin);
        EXPECT_LT((p - kit.position(0)).length(), 1.0f);
        kit.setActive(0, true);
        EXPECT_FALSE(kit.isActive(0));
        for (int i = 0; i < 5; ++i) world.step();
        EXPECT_EQ(kit.position(0), p);  // it does not move
        kit.reset();
        EXPECT_FALSE(kit.leftWorld(0));
        EXPECT_EQ(kit.fullRelease(), 1);
    }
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
