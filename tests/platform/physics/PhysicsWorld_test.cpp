#include <mivo/platform/physics/PhysicsWorld.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "tests/support/TestServices.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace physicsworldtest {

using namespace Mivo::platform::physics;

// The count is raised before the hook runs, so a hook that destroys bodies cannot lose the begin
// that triggered it.
class RecordingListener final : public ContactListener {
public:
    void onContactBegin(const ContactBegin& c) override {
        // The smaller id goes first, so both orders of a pair share one entry; the tests look
        // pairs up with std::minmax, which gives the same order.
        ++pairs[{std::min(c.colliderA, c.colliderB), std::max(c.colliderA, c.colliderB)}];
        if (onBegin) onBegin(c);
    }
    std::map<std::pair<ColliderId, ColliderId>, int> pairs;
    std::function<void(const ContactBegin&)> onBegin;
};

// Member order matters: the world is built before the floor and the listener that need it, and
// destroyed after them. The floor's top lies at y = 0, its centre at -0.5 plus a half height of
// 0.5.
struct Scene {
    PhysicsWorld world;
    PhysicsBody floor = world.createBody(BodyDesc::staticAt({0.0f, -0.5f}));
    ColliderId floorCollider = *floor.addCollider(ColliderDesc::box(10.0f, 0.5f));
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    Scene() { world.addContactListener(listener); }
};

TEST(PhysicsWorldTest, ARestingBodyAndASensorEachRaiseOneBeginPerTouch) {
    Scene s;
    PhysicsBody crate = s.world.createBody(BodyDesc::dynamicAt({0.0f, 2.0f}));
    const ColliderId crateCollider = *crate.addCollider(ColliderDesc::box(0.5f, 0.5f));
    // The gate spans y 2.8 to 3.2 and the crate starts with its top at 2.5, so only the ball
    // passes through the sensor.
    PhysicsBody gate = s.world.createBody(BodyDesc::staticAt({0.0f, 3.0f}));
    const ColliderId gateCollider = *gate.addCollider(ColliderDesc::box(2.0f, 0.2f).asSensor());
    PhysicsBody ball = s.world.createBody(BodyDesc::dynamicAt({0.0f, 6.0f}));
    const ColliderId ballCollider = *ball.addCollider(ColliderDesc::circle(0.2f));

    for (int i = 0; i < 180; ++i) s.world.step();  // three seconds: the crate settles and rests

    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    // Looking up a pair that never touched yields 0, so a missed begin fails here just as a
    // repeated one does.
    EXPECT_EQ(s.listener->pairs[std::minmax(crateCollider, s.floorCollider)], 1);
    // The ball falls through the sensor (one begin), lands on the crate (one begin).
    EXPECT_EQ(s.listener->pairs[std::minmax(ballCollider, gateCollider)], 1);
    EXPECT_EQ(s.listener->pairs[std::minmax(ballCollider, crateCollider)], 1);
}

TEST(PhysicsWorldTest, AColliderDestroyedByAnEarlierCallbackIsNotReported) {
    Scene s;
    // Both circles reach 0.2 below the floor's top and stand 1.0 apart, so one step yields two
    // floor contacts and none between them.
    PhysicsBody a = s.world.createBody(BodyDesc::dynamicAt({-1.0f, 0.3f}));
    a.addCollider(ColliderDesc::circle(0.5f));
    PhysicsBody b = s.world.createBody(BodyDesc::dynamicAt({1.0f, 0.3f}));
    b.addCollider(ColliderDesc::circle(0.5f));
    int calls = 0;
    // Whichever contact is reported first destroys both bodies, so the second one names a dead
    // collider and must be dropped.
    s.listener->onBegin = [&](const ContactBegin&) {
        ++calls;
        a.reset();
        b.reset();
    };
    s.world.step();  // both begin touching the floor in the same step
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(a.valid());
}

TEST(PhysicsWorldTest, TheSameSecondGivesTheSameStepsAtAnyFrameRate) {
    auto run = [](int fps) {
        PhysicsWorld world;
        PhysicsBody floor = world.createBody(BodyDesc::staticAt({0.0f, 0.0f}, 0.2f));
        floor.addCollider(ColliderDesc::box(5.0f, 0.2f));
        PhysicsBody ball = world.createBody(BodyDesc::dynamicAt({0.0f, 3.0f}));
        ball.addCollider(ColliderDesc::circle(0.3f));
        int steps = 0;
        // At 30 frames a second each frame owes two steps; at 144 a step falls due only about
        // every 2.4 frames, so unspent time has to carry over.
        for (int f = 0; f < fps; ++f) steps += world.advance(1.0 / fps);
        return std::make_pair(steps, ball.position());
    };
    const auto at30 = run(30), at60 = run(60), at144 = run(144);
    EXPECT_EQ(at60.first, 60);
    EXPECT_EQ(at30.first, 60);
    EXPECT_EQ(at144.first, 60);
    // Compared without a tolerance: equal steps in equal number must give the very same position.
    EXPECT_EQ(at30.second, at60.second);
    EXPECT_EQ(at144.second, at60.second);
}

TEST(PhysicsWorldTest, AStalledFrameRunsAtMostTheCapOfSteps) {
    PhysicsWorld world;
    // Ten seconds at 60 steps a second would owe 600 steps.
    EXPECT_EQ(world.advance(10.0), world.settings().maxStepsPerFrame);
    EXPECT_EQ(world.advance(1.0 / 60.0), 1);  // the stall's remaining time was dropped
}

TEST(PhysicsWorldTest, AKinematicPlatformTurnsByAngleOrByAngularVelocity) {
    PhysicsWorld world;
    PhysicsBody byAngle = world.createBody(BodyDesc::kinematicAt({0.0f, 0.0f}));
    byAngle.addCollider(ColliderDesc::box(2.0f, 0.1f));
    PhysicsBody bySpeed = world.createBody(BodyDesc::kinematicAt({0.0f, 5.0f}));
    bySpeed.addCollider(ColliderDesc::box(2.0f, 0.1f));
    bySpeed.setAngularVelocity(1.5f);
    for (int i = 0; i < 60; ++i) {
        // Each turn starts from the angle reached so far: 60 turns of 0.025 make 1.5. The signs
        // differ so that the two ways of turning cannot be mistaken for each other.
        byAngle.setAngle(byAngle.angle() - 1.5f / 60.0f);
        world.step();
    }
    EXPECT_NEAR(byAngle.angle(), -1.5f, 1e-4f);
    EXPECT_NEAR(bySpeed.angle(), 1.5f, 1e-4f);
    EXPECT_EQ(bySpeed.type(), BodyType::Kinematic);
}

class PhysicsBodyFaultTest : public testsupport::ServicesFixture {};

TEST_F(PhysicsBodyFaultTest, FaultyCollidersAreRefusedWithAReason) {
    PhysicsWorld world;
    PhysicsBody body = world.createBody(BodyDesc::staticAt({0.0f, 0.0f}));
    const std::vector<std::pair<ColliderDesc, const char*>> cases = {
        {ColliderDesc::circle(0.0f), "a circle needs a finite centre and a radius above 0"},
        {ColliderDesc::box(1.0f, -1.0f), "a box needs"},
        {ColliderDesc::polygon({{0, 0}, {1, 0}}), "a polygon needs 3 to 8 vertices, not 2"},
        {ColliderDesc::polygon({{0, 0}, {1, 0}, {2, 0}}), "the polygon's vertices do not span an area"},
        {ColliderDesc::edge({1, 1}, {1, 1}), "an edge needs two distinct ends"},
        {ColliderDesc::chain({{0, 0}, {1, 0}}, true), "a loop needs at least 3 vertices"},
        {ColliderDesc::chain({{0, 0}, {0, 0}, {1, 0}}, false), "two neighbouring chain vertices are too close"},
    };
    for (const auto& [desc, reason] : cases) {
        // Without this, a line logged for an earlier case could satisfy the check.
        log().clear();
        EXPECT_FALSE(body.addCollider(desc).has_value()) << reason;
        EXPECT_TRUE(log().containsFragment(std::string("PhysicsBody addCollider refused: ") + reason)) << reason;
    }
    EXPECT_TRUE(body.colliders().empty());
    EXPECT_TRUE(body.addCollider(ColliderDesc::polygon({{0, 0}, {1, 0}, {0, 1}})).has_value());
}

TEST(PhysicsBodyTest, AHandleOutlivingItsWorldIsHarmless) {
    PhysicsBody body;
    ColliderId collider = kNoCollider;
    {
        PhysicsWorld world;
        body = world.createBody(BodyDesc::dynamicAt({1.0f, 2.0f}));
        collider = *body.addCollider(ColliderDesc::circle(0.5f));
        EXPECT_TRUE(world.hasCollider(collider));
        EXPECT_EQ(body.colliders(), std::vector<ColliderId>{collider});
    }
    EXPECT_FALSE(body.valid());
    // On a dead handle this changes nothing: the position read next is the zero default, neither
    // the new value nor the body's last one.
    body.setTransform({3.0f, 3.0f}, 1.0f);
    EXPECT_EQ(body.position(), Vec2{});
    EXPECT_FALSE(body.removeCollider(collider));
    body.reset();
}

}  // namespace physicsworldtest
