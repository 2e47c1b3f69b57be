// The water in closed rooms: touches, tunnelling, turning platforms, determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <mivo/platform/physics/PhysicsWorld.h>
#include <mivo/platform/water/WaterKit.h>

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace waterscenetest {

using namespace Mivo::platform::water;
using namespace Mivo::platform::physics;

// Counts touch beginnings per pair of drop and collider, and can take a drop out of play from
// within the callback itself, as a game object that swallows water would. Room shares it with its
// kit and points it back at that kit.
class TouchLog final : public DropContactListener {
public:
    void onDropContactBegin(DropId drop, ColliderId collider) override {
        ++begins[{drop, collider}];
        // With absorbOn left at kNoCollider the log only counts. The count goes up first, so the
        // touch that absorbs a drop is recorded too.
        if (absorbOn == collider && kit) kit->setActive(drop, false);
    }
    // Reading a missing pair with [] gives 0, so a test that expects 1 also fails for a drop that
    // never touched.
    std::map<std::pair<DropId, ColliderId>, int> begins;
    ColliderId absorbOn = kNoCollider;
    WaterKit* kit = nullptr;
};

// A closed room 8 wide and 8 tall (walls 0.3 thick), with whatever the test adds.
struct Room {
    // The four walls go in first and take bodies[0] to bodies[3]; what a test adds starts at
    // bodies[4]. The floor's centre at -0.15 with half height 0.15 puts its top at y = 0, and the
    // half length of 4.3 closes the corners.
    explicit Room(WaterSettings s) {
        wall({0.0f, -0.15f}, 4.3f, 0.15f);
        wall({0.0f, 8.15f}, 4.3f, 0.15f);
        wall({-4.15f, 4.0f}, 0.15f, 4.3f);
        wall({4.15f, 4.0f}, 0.15f, 4.3f);
        kit = std::make_unique<WaterKit>(world, s);
        kit->addContactListener(touches);
        touches->kit = kit.get();
    }
    // Sizes are half extents. The push_back may reallocate, so a reference into bodies taken
    // earlier does not survive another call.
    ColliderId wall(Vec2 c, float hw, float hh, float angle = 0.0f, BodyType type = BodyType::Static) {
        bodies.push_back(world.createBody(BodyDesc::of(type, c, angle)));
        return *bodies.back().addCollider(ColliderDesc::box(hw, hh));
    }
    // Drops inside the room's inner space (their radius clear of the walls), and outside
    // every extra body's shape.
    int outside() const {
        int count = 0;
        // A drop may sink a tenth of its radius into a wall before it counts as outside.
        const float r = kit->settings().dropRadius * 0.9f;
        for (DropId d : kit->activeDrops()) {
            const Vec2 p = kit->position(d);
            // A NaN x would fail every comparison and pass as inside, hence the test for a finite
            // value first.
            if (!std::isfinite(p.x) || p.x < -4.0f + r || p.x > 4.0f - r || p.y < r || p.y > 8.0f - r) ++count;
        }
        return count;
    }
    // Tests drop centres only. Box2D's edges and chains have no interior, so this finds nothing
    // for them; use it on boxes.
    int insideBody(const PhysicsBody& body) const {
        int count = 0;
        for (DropId d : kit->activeDrops()) {
            const Vec2 p = kit->position(d);
            for (const b2Fixture* f = body.box2d()->GetFixtureList(); f; f = f->GetNext())
                if (f->TestPoint({p.x, p.y})) ++count;
        }
        return count;
    }

    // Declared first and so destroyed last: the kit and the bodies go while their world still
    // exists.
    PhysicsWorld world;
    std::vector<PhysicsBody> bodies;
    std::shared_ptr<TouchLog> touches = std::make_shared<TouchLog>();
    std::unique_ptr<WaterKit> kit;
};

WaterSettings store(int size, Vec2 spawner, Vec2 launch = {0.0f, -2.0f}) {
    WaterSettings s;
    s.storeSize = size;
    s.spawnerPosition = spawner;
    s.launchVelocity = launch;
    s.streamDelay = 0.02f;
    return s;
}

TEST(WaterSceneTest, DropsRestingOnAColliderRaiseOneBeginHoweverLongTheyRest) {
    WaterSettings s = store(150, {0.0f, 1.2f}, {0.0f, 0.0f});
    s.releaseWidth = 5.0f;
    Room room(s);
    const ColliderId shelf = room.wall({0.0f, 0.9f}, 3.0f, 0.1f);
    room.kit->fullRelease();
    for (int i = 0; i < 300; ++i) room.world.step();  // five seconds of jiggling at rest

    // Only drops touching at the end are checked. A count above 1 would mean a contact was dropped
    // and begun again while the drop lay there.
    int resting = 0;
    for (DropId d : room.kit->activeDrops())
        if (room.kit->touching(d, shelf)) {
            ++resting;
            EXPECT_EQ((room.touches->begins[{d, shelf}]), 1) << "drop " << d;
        }
    EXPECT_GT(resting, 20);
}

TEST(WaterSceneTest, EachDropOfAStreamCrossingASensorRaisesOneBegin) {
    WaterSettings s = store(60, {0.0f, 7.5f});
    s.streamDelay = 0.08f;  // drops leave 16 cm apart: a clean jet
    Room room(s);
    room.bodies.push_back(room.world.createBody(BodyDesc::staticAt({0.0f, 4.5f})));
    // The gate spans y = 4.2 to 4.8, right across the jet. It is a sensor, so the drops fall
    // through it to the floor.
    const ColliderId gate = *room.bodies.back().addCollider(ColliderDesc::box(1.0f, 0.3f).asSensor());
    room.kit->streamRelease(60);
    // Six seconds: the last drop leaves after 59 * 0.08 = 4.72 s and has over a second left to
    // reach the gate.
    for (int i = 0; i < 360; ++i) room.world.step();
    for (DropId d = 0; d < 60; ++d) EXPECT_EQ((room.touches->begins[{d, gate}]), 1) << "drop " << d;
    EXPECT_EQ(room.outside(), 0);
}

TEST(WaterSceneTest, ADropMadeInactiveOnTouchLeavesPlayAndIsCountedOnce) {
    WaterSettings s = store(150, {-2.0f, 5.5f});
    s.releaseWidth = 3.0f;
    Room room(s);
    // Stands on the floor with its top at y = 2; the slope's lower end comes down just above its
    // left edge.
    const ColliderId tree = room.wall({2.5f, 1.0f}, 0.6f, 1.0f);
    room.wall({-1.0f, 3.5f}, 3.0f, 0.1f, -0.35f);  // a slope down to the tree
    room.touches->absorbOn = tree;
    room.kit->fullRelease();
    for (int i = 0; i < 360; ++i) room.world.step();

    int absorbed = 0;
    for (const auto& [key, count] : room.touches->begins)
        if (key.second == tree) {
            ++absorbed;
            EXPECT_EQ(count, 1);
            EXPECT_EQ(room.kit->state(key.first), DropState::Inactive);
        }
    EXPECT_GT(absorbed, 20);
    // Equal counts show that no drop went inactive without a recorded touch on the tree.
    EXPECT_EQ(absorbed, room.kit->countIn(DropState::Inactive));
}

TEST(WaterSceneTest, FastDropsDoNotPassThroughThinPlatformsOrWalls) {
    // Thrown hard at thin boxes and an edge, from every side.
    struct Case {
        Vec2 spawner, launch;
    };
    // At 25 units per second a drop covers about 0.42 in a step of 1/60 s, seven times the
    // platform's thickness, so a check of end positions alone would miss the crossing.
    const std::vector<Case> cases = {
        {{1.5f, 5.3f}, {0.0f, -25.0f}},   {{0.0f, 2.7f}, {0.0f, 25.0f}},    {{-2.0f, 4.5f}, {25.0f, 2.0f}},
        {{2.0f, 6.3f}, {-20.0f, -10.0f}}, {{1.0f, 5.0f}, {-12.0f, -20.0f}},
    };
    for (const auto& c : cases) {
        WaterSettings s = store(120, c.spawner, c.launch);
        s.releaseWidth = 1.6f;
        Room room(s);
        room.wall({0.0f, 3.0f}, 3.0f, 0.03f, 0.2f);  // a platform 6 cm thick
        room.wall({2.5f, 1.2f}, 0.03f, 1.2f);        // a thin post
        room.bodies.push_back(room.world.createBody(BodyDesc::staticAt({-2.0f, 6.0f})));
        room.bodies.back().addCollider(ColliderDesc::edge({-1.5f, 0.0f}, {1.5f, -0.3f}));
        room.kit->fullRelease();
        for (int i = 0; i < 180; ++i) {
            room.world.step();
            ASSERT_EQ(room.outside(), 0) << "step " << i << " from " << c.spawner.x << "," << c.spawner.y;
        }
        // Bodies 4 and 5 are the platform and the post; the edge, body 6, has no inside to test.
        for (std::size_t b = 4; b < 6; ++b) EXPECT_EQ(room.insideBody(room.bodies[b]), 0);
    }
}

TEST(WaterSceneTest, ATurningPlatformSweepsTheWaterAlongInsteadOfThrough) {
    // The platform is turned both ways a scene can do it: by setting its angle before each step,
    // or by giving it an angular velocity.
    for (const bool byAngle : {true, false}) {
        WaterSettings s = store(300, {0.0f, 5.2f});
        s.releaseWidth = 6.0f;
        Room room(s);
        room.wall({0.0f, 3.5f}, 3.0f, 0.08f, 0.0f, BodyType::Kinematic);
        // Taken after the last wall is added, since a further push_back could leave it dangling.
        PhysicsBody& paddle = room.bodies.back();
        const float speed = 3.0f;  // radians per second: far faster than any level turns
        if (!byAngle) paddle.setAngularVelocity(speed);
        room.kit->fullRelease();
        for (int i = 0; i < 300; ++i) {
            // 0.05 radians a step moves the tips, 3 units out, by 0.15, about the platform's whole
            // thickness of 0.16.
            if (byAngle) paddle.setAngle(paddle.angle() + speed / 60.0f);
            room.world.step();
            ASSERT_EQ(room.outside(), 0) << "step " << i;
            ASSERT_EQ(room.insideBody(paddle), 0) << "step " << i;
        }
    }
}

TEST(WaterSceneTest, ChainWallsHoldTheWaterToo) {
    WaterSettings s = store(150, {0.5f, 3.0f}, {8.0f, -8.0f});
    Room room(s);
    room.bodies.push_back(room.world.createBody(BodyDesc::staticAt({0.0f, 0.0f})));
    // The closed loop lies inside the room's walls, so only the chain can keep the drops within
    // the bounds checked below.
    room.bodies.back().addCollider(ColliderDesc::chain({{-3.0f, 0.5f}, {3.0f, 0.5f}, {3.0f, 7.5f}, {-3.0f, 7.5f}}, true));
    room.kit->fullRelease();
    for (int i = 0; i < 240; ++i) room.world.step();
    for (DropId d : room.kit->activeDrops()) {
        const Vec2 p = room.kit->position(d);
        ASSERT_TRUE(p.x > -3.0f && p.x < 3.0f && p.y > 0.5f && p.y < 7.5f) << p.x << "," << p.y;
    }
}

TEST(WaterSceneTest, TwoRunsOfTheSameSceneGiveTheSamePositions) {
    auto run = [] {
        WaterSettings s = store(400, {-1.0f, 5.5f}, {1.0f, -3.0f});
        s.releaseWidth = 5.0f;
        Room room(s);
        room.wall({-1.0f, 4.0f}, 2.5f, 0.1f, -0.3f);
        room.wall({1.5f, 2.0f}, 1.5f, 0.1f, 0.0f, BodyType::Kinematic);
        room.kit->fullRelease();
        room.kit->streamRelease(100);
        std::vector<Vec2> out;
        for (int i = 0; i < 240; ++i) {
            // The angle depends on the step number alone, so both runs turn the platform
            // identically.
            room.bodies.back().setAngle(0.4f * std::sin(static_cast<float>(i) * 0.05f));
            room.world.step();
        }
        for (DropId d = 0; d < 400; ++d) out.push_back(room.kit->position(d));
        return std::make_pair(out, room.touches->begins);
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.first.size(), b.first.size());
    // Compared exactly, with no tolerance: the smallest difference in rounding or order of work
    // fails the test.
    for (std::size_t i = 0; i < a.first.size(); ++i) ASSERT_EQ(a.first[i], b.first[i]) << "drop " << i;
    // The touches must agree as well, pair by pair and count by count.
    EXPECT_EQ(a.second, b.second);
}

}  // namespace waterscenetest
