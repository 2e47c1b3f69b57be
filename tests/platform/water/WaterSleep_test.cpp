// Settled water sleeps: it lies exactly still and costs next to nothing, keeps touching what
// it lies on without new touches, and wakes when water falls onto it, when what holds it
// goes away, and when a collider moves into it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <mivo/platform/physics/PhysicsWorld.h>
#include <mivo/platform/water/WaterKit.h>

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace watersleeptest {

using namespace Mivo::platform::water;
using namespace Mivo::platform::physics;

class CountingListener : public DropContactListener {
public:
    void onDropContactBegin(DropId, ColliderId) override { ++begins; }
    int begins = 0;
};

// A small basin (floor and two walls) and a block of 150 drops let go above it.
struct Basin {
    explicit Basin(WaterSettings s = {}) {
        floor = world.createBody(BodyDesc::staticAt({0.0f, -0.25f}, 0.0f));
        floorCollider = floor.addCollider(ColliderDesc::box(1.75f, 0.25f)).value_or(kNoCollider);
        for (const float x : {-1.75f, 1.75f}) {
            walls.push_back(world.createBody(BodyDesc::staticAt({x, 1.5f}, 0.0f)));
            walls.back().addCollider(ColliderDesc::box(0.25f, 1.5f));
        }
        s.storeSize = 190;
        s.spawnerPosition = {0.0f, 1.0f};
        s.launchVelocity = {0.0f, 0.0f};
        s.releaseWidth = 2.4f;
        kit = std::make_unique<WaterKit>(world, s);
        kit->setDefaultDropCount(150);
        kit->fullRelease();
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) world.step();
    }
    std::vector<Vec2> positions() const {
        std::vector<Vec2> out;
        for (const DropId d : kit->activeDrops()) out.push_back(kit->position(d));
        return out;
    }
    double lowest() const {
        double low = 1e9;
        for (const DropId d : kit->activeDrops()) low = std::min(low, static_cast<double>(kit->position(d).y));
        return low;
    }

    PhysicsWorld world;
    PhysicsBody floor;
    ColliderId floorCollider = kNoCollider;
    std::vector<PhysicsBody> walls;
    std::unique_ptr<WaterKit> kit;
};

TEST(WaterSleepTest, SettledWaterLiesExactlyStillAndIsLeftOutOfTheSteps) {
    Basin basin;
    auto listener = std::make_shared<CountingListener>();
    basin.kit->addContactListener(listener);
    basin.run(12.0f);
    EXPECT_EQ(basin.kit->lastRestingCount(), basin.kit->activeDrops().size());
    std::vector<DropId> onFloor;
    for (const DropId d : basin.kit->activeDrops())
        if (basin.kit->touching(d, basin.floorCollider)) onFloor.push_back(d);
    ASSERT_FALSE(onFloor.empty());
    const auto before = basin.positions();
    const int begins = listener->begins;
    basin.run(2.0f);
    EXPECT_EQ(basin.positions(), before);
    for (const DropId d : basin.kit->activeDrops()) EXPECT_EQ(basin.kit->velocity(d), Vec2{});
    // Resting drops still touch what they lie on, and no touch begins again.
    for (const DropId d : onFloor) EXPECT_TRUE(basin.kit->touching(d, basin.floorCollider)) << d;
    EXPECT_EQ(listener->begins, begins);
}

TEST(WaterSleepTest, SleepingWaterWakes) {
    struct Case {
        const char* what;
        void (*disturb)(Basin&);
        bool (*woke)(const Basin&, const std::vector<Vec2>& before);
    };
    const Case cases[] = {
        {"water falling onto it",
         [](Basin& b) {
             b.kit->setSpawnerPosition({0.0f, 2.5f});
             b.kit->setDefaultDropCount(40);
             b.kit->fullRelease();
         },
         [](const Basin& b, const std::vector<Vec2>& before) {
             // The first drops have spread: the pool's old drops moved.
             const auto now = b.positions();
             int moved = 0;
             for (std::size_t i = 0; i < before.size(); ++i) moved += now[i] != before[i] ? 1 : 0;
             return moved > 20;
         }},
        {"its floor taken away",
         [](Basin& b) { b.floor.reset(); },
         // It falls, and out of the world below the walls.
         [](const Basin& b, const std::vector<Vec2>&) { return b.lowest() < -1.0 || b.kit->leftWorldCount() > 100; }},
        {"its floor moved down",
         [](Basin& b) { b.floor.setPosition({0.0f, -1.25f}); },
         [](const Basin& b, const std::vector<Vec2>&) { return b.lowest() < -0.5; }},
        {"gravity turned",
         [](Basin& b) { b.world.setGravity({9.8f, -9.8f}); },
         [](const Basin& b, const std::vector<Vec2>& before) { return b.positions() != before; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Basin basin;
        basin.run(12.0f);
        ASSERT_EQ(basin.kit->lastRestingCount(), basin.kit->activeDrops().size());
        const auto before = basin.positions();
        c.disturb(basin);
        basin.run(1.5f);
        EXPECT_TRUE(c.woke(basin, before));
    }
}

// A body of water sleeps and wakes whole: no drop lies still while the water around it
// moves (it would take its neighbours' share of every push and be shot out).
TEST(WaterSleepTest, ABodyOfWaterWakesWholeAndFallsAsleepWhole) {
    Basin basin;
    basin.run(12.0f);
    const std::size_t drops = basin.kit->activeDrops().size();
    ASSERT_EQ(basin.kit->lastRestingCount(), drops);
    // One drop at the edge of the pool leaves play (as the tree drinks it).
    DropId edge = basin.kit->activeDrops().front();
    for (const DropId d : basin.kit->activeDrops())
        if (basin.kit->position(d).x > basin.kit->position(edge).x) edge = d;
    basin.kit->setActive(edge, false);
    basin.world.step();
    basin.world.step();
    EXPECT_EQ(basin.kit->lastRestingCount(), 0u) << "the whole pool woke, not only the drops beside the gap";
    int steps = 0;
    for (; steps < 20 * 60 && basin.kit->lastRestingCount() == 0; ++steps) basin.world.step();
    EXPECT_EQ(basin.kit->lastRestingCount(), drops - 1) << "after " << steps << " steps";
}

// A paddle turning into a sleeping pool moves the water and never passes through it.
TEST(WaterSleepTest, AColliderMovingIntoSleepingWaterPushesItAside) {
    Basin basin;
    basin.run(12.0f);
    ASSERT_EQ(basin.kit->lastRestingCount(), basin.kit->activeDrops().size());
    const auto before = basin.positions();
    PhysicsBody paddle = basin.world.createBody(BodyDesc::of(BodyType::Kinematic, {0.0f, 0.9f}, 1.2f));
    paddle.addCollider(ColliderDesc::box(0.6f, 0.05f));
    paddle.setAngularVelocity(2.0f);
    for (int step = 0; step < 90; ++step) {
        basin.world.step();
        for (const DropId d : basin.kit->activeDrops()) {
            const Vec2 p = basin.kit->position(d);
            ASSERT_FALSE(paddle.box2d()->GetFixtureList()->TestPoint({p.x, p.y})) << "step " << step << ", drop " << d;
        }
    }
    EXPECT_NE(basin.positions(), before);
}

// Water falling past the basin and out of the world leaves play on its way down and never
// wakes the pool: it falls from far above, past the basin's side, fast, for seconds, while
// the pool lies asleep throughout; once below everything, every falling drop is out of play.
TEST(WaterSleepTest, WaterFallingOutOfTheWorldBesideASleepingPoolLeavesItAsleep) {
    Basin basin;
    basin.run(12.0f);
    const std::size_t pool = basin.kit->activeDrops().size();
    ASSERT_EQ(basin.kit->lastRestingCount(), pool);
    // The 40 drops still waiting, let go well clear of the basin.
    basin.kit->setSpawnerPosition({6.0f, 20.0f});
    basin.kit->setDefaultDropCount(40);
    ASSERT_EQ(basin.kit->fullRelease(), 40);
    int awakeSteps = 0;
    for (int step = 0; step < 4 * 60; ++step) {
        basin.world.step();
        awakeSteps += basin.kit->lastRestingCount() < pool ? 1 : 0;
    }
    // The release itself wakes nothing near the pool; a step may, only while marks of the
    // falling drops share the sleep's table entries with the pool's cells.
    EXPECT_EQ(awakeSteps, 0);
    EXPECT_EQ(basin.kit->leftWorldCount(), 40);
    EXPECT_EQ(basin.kit->activeDrops().size(), pool);
    EXPECT_EQ(basin.kit->lastRestingCount(), pool);
}

// Sleeping leaves the water of a scene deterministic, and off it the water still settles.
TEST(WaterSleepTest, WithAndWithoutSleepTheWaterSettlesTheSameWayEveryRun) {
    for (const float sleepSpeed : {0.0f, 0.05f}) {
        SCOPED_TRACE(sleepSpeed);
        auto run = [sleepSpeed] {
            WaterSettings s;
            s.fluid.sleepSpeed = sleepSpeed;
            Basin basin(s);
            basin.run(6.0f);
            return basin.positions();
        };
        EXPECT_EQ(run(), run());
    }
}

}  // namespace watersleeptest
