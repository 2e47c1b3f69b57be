// The water's collision when the scene changes under it, and with many colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <mivo/platform/physics/PhysicsWorld.h>
#include <mivo/platform/water/WaterKit.h>

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace watercollisiontest {

using namespace Mivo::platform::water;
using namespace Mivo::platform::physics;

// A closed room 8 wide and 8 tall.
struct Room {
    explicit Room(WaterSettings s) {
        wall({0.0f, -0.15f}, 4.3f, 0.15f);
        wall({0.0f, 8.15f}, 4.3f, 0.15f);
        wall({-4.15f, 4.0f}, 0.15f, 4.3f);
        wall({4.15f, 4.0f}, 0.15f, 4.3f);
        kit = std::make_unique<WaterKit>(world, s);
    }
    PhysicsBody& wall(Vec2 c, float hw, float hh, float angle = 0.0f) {
        bodies.push_back(world.createBody(BodyDesc::staticAt(c, angle)));
        bodies.back().addCollider(ColliderDesc::box(hw, hh));
        return bodies.back();
    }
    int inside(const PhysicsBody& body) const {
        int count = 0;
        for (DropId d : kit->activeDrops()) {
            const Vec2 p = kit->position(d);
            for (const b2Fixture* f = body.box2d()->GetFixtureList(); f; f = f->GetNext())
                if (f->TestPoint({p.x, p.y})) ++count;
        }
        return count;
    }
    int outsideRoom() const {
        int count = 0;
        for (DropId d : kit->activeDrops()) {
            const Vec2 p = kit->position(d);
            if (!(p.x > -4.0f && p.x < 4.0f && p.y > 0.0f && p.y < 8.0f)) ++count;
        }
        return count;
    }

    PhysicsWorld world;
    std::vector<PhysicsBody> bodies;
    std::unique_ptr<WaterKit> kit;
};

// The static colliders are drawn once for the drops' broad phase; one added, or moved, while
// the water flows must be seen at once.
TEST(WaterCollisionTest, AStaticColliderAddedOrMovedWhileTheWaterFlowsHoldsIt) {
    WaterSettings s;
    s.storeSize = 200;
    s.spawnerPosition = {0.0f, 6.0f};
    s.releaseWidth = 4.0f;  // a block a metre tall, well inside the room
    Room room(s);
    room.kit->fullRelease();
    ASSERT_EQ(room.outsideRoom(), 0);
    for (int i = 0; i < 20; ++i) room.world.step();

    // A thin shelf appears below the falling water.
    PhysicsBody& shelf = room.wall({0.0f, 3.0f}, 3.0f, 0.03f);
    for (int i = 0; i < 150; ++i) {
        room.world.step();
        ASSERT_EQ(room.inside(shelf), 0) << "step " << i;
    }
    int resting = 0;
    for (DropId d : room.kit->activeDrops())
        if (room.kit->position(d).y > 3.0f) ++resting;
    EXPECT_GT(resting, 50);

    // It jumps up under the resting water, then sinks a little every step.
    shelf.setTransform({0.0f, 3.4f}, 0.1f);
    for (int i = 0; i < 60; ++i) {
        if (i > 10) shelf.setPosition({0.0f, 3.4f - 0.01f * static_cast<float>(i - 10)});
        room.world.step();
        ASSERT_EQ(room.inside(shelf), 0) << "step " << i;
        ASSERT_EQ(room.outsideRoom(), 0) << "step " << i;
    }
}

// A bowl of a hundred segments: more colliders than one word of the broad phase's bits.
TEST(WaterCollisionTest, ABowlOfManySegmentsHoldsFastWater) {
    WaterSettings s;
    s.storeSize = 150;
    s.spawnerPosition = {0.0f, 4.0f};
    s.launchVelocity = {6.0f, -9.0f};
    s.releaseWidth = 2.0f;  // a block well inside the bowl
    Room room(s);
    const Vec2 centre{0.0f, 4.0f};
    const float radius = 2.5f;
    std::vector<Vec2> ring;
    for (int i = 0; i < 100; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 100.0f;
        ring.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    room.bodies.push_back(room.world.createBody(BodyDesc::staticAt(centre)));
    room.bodies.back().addCollider(ColliderDesc::chain(ring, true));
    room.kit->fullRelease();
    for (int i = 0; i < 240; ++i) {
        room.world.step();
        for (DropId d : room.kit->activeDrops()) {
            const Vec2 p = room.kit->position(d) - centre;
            ASSERT_LT(p.length(), radius) << "drop " << d << " step " << i;
        }
    }
}

}  // namespace watercollisiontest
