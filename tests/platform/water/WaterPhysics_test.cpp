// How the water behaves as water: in the measuring scene (a box built for the count, the
// pour running down three platforms into the pool) it comes to rest, keeps its volume at
// any depth and stays in the box; a drop falling far onto a thin platform stays on it;
// water runs off steep platforms; the same scene gives the same positions on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/WaterBenchScene.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace waterphysicstest {

using namespace Mivo::platform::water;
using namespace Mivo::platform::physics;

// Seconds after the last row of the pour at which the water is looked at.
constexpr float kSettle = 20.0f;

TEST(WaterPhysicsTest, APouredPoolComesToRestKeepsItsVolumeAndStaysInTheBox) {
    struct Case {
        int drops;
        waterbench::PoolFigures f;
    };
    std::vector<Case> cases = {{400, {}}, {1200, {}}};
    for (Case& c : cases) {
        waterbench::BoxScene scene(c.drops);
        scene.settle(kSettle);
        c.f = scene.figures();
        SCOPED_TRACE(c.drops);
        EXPECT_LT(c.f.meanSpeed, 0.01);
        EXPECT_LT(c.f.maxSpeed, 0.1);
        EXPECT_EQ(c.f.flipping, 0);
        EXPECT_EQ(c.f.abovePool, 0);  // nothing left hanging on the platforms
        // Settled, it sleeps whole: no drop keeps waking the others.
        EXPECT_EQ(scene.kit->lastRestingCount(), static_cast<std::size_t>(c.drops));
        // As dense at the bottom as under the surface.
        EXPECT_LE(c.f.densityRatio, 1.1);
        EXPECT_GE(c.f.densityRatio, 0.85);
        EXPECT_EQ(c.f.outside, 0);
        EXPECT_EQ(c.f.inSolid, 0);
        // Flat on top: no slope held, no mound where the pour came in.
        EXPECT_LT(c.f.surfaceStd, 0.5 * waterbench::BoxScene::kRadius);
        // The height the drops would fill at rest, give or take a row.
        EXPECT_NEAR(c.f.height, waterbench::BoxScene::restHeight(c.drops), 0.2);
    }
    // Three times the drops stand three times as high.
    EXPECT_NEAR(cases[1].f.height / cases[0].f.height, 3.0, 0.15);
}

TEST(WaterPhysicsTest, TheSameScenePouredTwiceGivesTheSamePositions) {
    auto run = [] {
        waterbench::BoxScene scene(300);
        scene.settle(2.0f);
        std::vector<Vec2> out;
        for (DropId d = 0; d < 300; ++d) out.push_back(scene.kit->position(d));
        return out;
    };
    const auto a = run();
    const auto b = run();
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "drop " << i;
}

// Drops fall 10 units onto a platform 0.05 thick and 12 long; none ever gets below it. A drop
// that ran off an end is no longer over it (falling on below the tilted platform, it may
// come back under its span).
TEST(WaterPhysicsTest, DropsFallingFarOntoAThinPlatformStayOnIt) {
    for (const float degrees : {0.0f, 8.0f, -15.0f}) {
        PhysicsWorld world;
        const float angle = degrees * 3.14159265f / 180.0f;
        PhysicsBody platform = world.createBody(BodyDesc::staticAt({0.0f, 0.0f}, angle));
        platform.addCollider(ColliderDesc::box(6.0f, 0.025f));
        WaterSettings s;
        s.storeSize = 60;
        s.spawnerPosition = {0.0f, 10.0f};
        s.streamDelay = 0.02f;
        WaterKit kit(world, s);
        kit.streamRelease(60);
        const Vec2 along{std::cos(angle), std::sin(angle)}, up{-std::sin(angle), std::cos(angle)};
        std::vector<bool> ranOff(60, false);
        for (int step = 0; step < 180; ++step) {
            world.step();
            for (DropId d : kit.activeDrops()) {
                const Vec2 p = kit.position(d);
                const float x = p.x * along.x + p.y * along.y, y = p.x * up.x + p.y * up.y;
                if (std::abs(x) >= 5.5f) ranOff[d] = true;
                if (!ranOff[d]) {
                    ASSERT_GT(y, 0.025f) << degrees << " degrees, step " << step << ", drop " << d;
                }
            }
        }
    }
}

// A block of water set on a steep platform 3 units long is off it within a second: it slides
// down as fast as gravity takes it, nothing holds it back.
TEST(WaterPhysicsTest, WaterRunsOffSteepPlatformsWithinASecond) {
    for (const float degrees : {60.0f, 70.0f, 85.0f}) {
        PhysicsWorld world;
        const float angle = -degrees * 3.14159265f / 180.0f;
        PhysicsBody platform = world.createBody(BodyDesc::staticAt({0.0f, 0.0f}, angle));
        platform.addCollider(ColliderDesc::box(1.5f, 0.12f));
        const Vec2 along{std::cos(angle), std::sin(angle)}, up{-std::sin(angle), std::cos(angle)};
        WaterSettings s;
        s.storeSize = 24;
        s.releaseWidth = 1.92f;  // two rows
        s.spawnerPosition = up * 0.21f;
        s.spawnerAngle = angle;
        s.launchVelocity = {0.0f, 0.0f};
        WaterKit kit(world, s);
        kit.fullRelease();
        for (int step = 0; step < 60; ++step) world.step();
        int onIt = 0;
        for (DropId d : kit.activeDrops()) {
            const Vec2 p = kit.position(d);
            const float x = p.x * along.x + p.y * along.y, y = p.x * up.x + p.y * up.y;
            if (std::abs(x) < 1.5f && std::abs(y) < 0.12f + 3.0f * s.dropRadius) ++onIt;
        }
        EXPECT_EQ(onIt, 0) << degrees << " degrees";
    }
}

}  // namespace waterphysicstest
