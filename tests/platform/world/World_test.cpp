// The scene's physical world: bodies and colliders on scene objects, contacts through the
// engine's dispatch, and the water's drops as scene objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/Collider2D.h>
#include <mivo/platform/world/DropCollider.h>
#include <mivo/platform/world/PhysicsSystem.h>
#include <mivo/platform/world/RigidBody2D.h>
#include <mivo/platform/world/WaterDrop.h>
#include <mivo/platform/world/WaterSpawner.h>
#include <mivo/platform/world/WorldSetup.h>
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingCanvas.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace worldtest {

using namespace Mivo::platform::scene;
using Mivo::platform::world::WaterSpawner;
using Mivo::platform::water::DropState;

// Counts the 2D contacts its object is told of, by the other object's name.
class ContactLog : public Component {
public:
    std::vector<std::string> others;
    bool deactivateOther = false;
    void configure(ComponentSettings& s) override { deactivateOther = s.boolean("deactivateOther", false); }
    void onContactBegin2D(SceneObject& other) override {
        others.push_back(other.name());
        if (deactivateOther) other.setActive(false);
    }
};

// A closed box 8 wide with a floor at y = 0, a sensor-free pad in the middle of the floor,
// and a spawner above it.
constexpr const char* kRoom = R"({"objects": [
  {"name": "Floor", "position": [0, -0.25], "components": [{"type": "Collider2D", "size": [8, 0.5]}]},
  {"name": "WallL", "position": [-4.25, 3], "components": [{"type": "Collider2D", "size": [0.5, 7]}]},
  {"name": "WallR", "position": [4.25, 3], "components": [{"type": "Collider2D", "size": [0.5, 7]}]},
  {"name": "Pad", "position": [0, 0.5], "components": [
     {"type": "Collider2D", "size": [2, 1]}, {"type": "ContactLog", "deactivateOther": %ABSORB%}]},
  {"name": "Spawner", "position": [0, 3], "components": [
     {"type": "WaterSpawner", "storeSize": 40, "dropRadius": 0.1, "order": 1}]},
  {"name": "Back", "components": [{"type": "Shape", "size": [1, 1], "order": 0}]},
  {"name": "Front", "components": [{"type": "Shape", "size": [1, 1], "order": 2}]}
]})";

class WorldTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Mivo::platform::world::registerWorldComponents(m_engine->registry());
        Mivo::platform::world::addWorldSystems(*m_engine);
        m_engine->registry().add<ContactLog>("ContactLog");
    }
    void loadRoom(bool absorb) {
        std::string room = kRoom;
        room.replace(room.find("%ABSORB%"), 8, absorb ? "true" : "false");
        setScene("Room", room);
        ASSERT_TRUE(m_engine->loadSceneNow("Room")) << ::testing::PrintToString(log().lines());
        frames(1);
        m_water = WaterSpawner::instance();
        ASSERT_NE(m_water, nullptr);
        m_pad = m_engine->find("Pad")->getComponent<ContactLog>();
    }
    Mivo::platform::water::WaterKit& kit() { return *m_water->kit(); }

    WaterSpawner* m_water = nullptr;
    ContactLog* m_pad = nullptr;
};

TEST_F(WorldTest, EveryDropIsASceneObjectWithABodyAndACollider) {
    loadRoom(false);
    SceneObject* spawner = m_engine->find("Spawner");
    ASSERT_EQ(spawner->children().size(), 40u);
    for (int i = 0; i < 40; ++i) {
        SceneObject* drop = m_water->dropObject(static_cast<Mivo::platform::water::DropId>(i));
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->parent(), spawner);
        auto* body = drop->getComponent<Mivo::platform::world::WaterDrop>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->drop(), static_cast<Mivo::platform::water::DropId>(i));
        EXPECT_EQ(body->bodyType(), Mivo::platform::physics::BodyType::Dynamic);
        EXPECT_FALSE(body->simulated()) << "waiting in the store";
        ASSERT_NE(drop->getComponent<Mivo::platform::world::DropCollider>(), nullptr);
        EXPECT_FLOAT_EQ(drop->getComponent<Mivo::platform::world::DropCollider>()->radius(), 0.1f);
    }
    EXPECT_EQ(m_water->fullRelease(), 40);
    frames(30);
    // The objects follow their drops.
    for (Mivo::platform::water::DropId d : kit().activeDrops()) {
        const auto p = kit().position(d);
        const Vec3 o = m_water->dropObject(d)->position();
        EXPECT_FLOAT_EQ(o.x, p.x);
        EXPECT_FLOAT_EQ(o.y, p.y);
        EXPECT_TRUE(m_water->dropObject(d)->getComponent<Mivo::platform::world::WaterDrop>()->simulated());
    }
}

TEST_F(WorldTest, ATouchBetweenADropAndAColliderReachesBothObjectsAsA2DContact) {
    loadRoom(false);
    auto& dropLog = m_water->dropObject(0)->addComponent<ContactLog>();
    m_water->fullRelease();
    frames(120);
    ASSERT_FALSE(m_pad->others.empty());
    for (const auto& name : m_pad->others) EXPECT_EQ(name.rfind("Drop", 0), 0u) << name;
    // Drop 0 was told of whatever it touched, the pad among the others or the floor.
    ASSERT_FALSE(dropLog.others.empty());
    for (const auto& name : dropLog.others)
        EXPECT_TRUE(name == "Pad" || name == "Floor" || name == "WallL" || name == "WallR") << name;
    // One begin per touch: the water at rest raises no more.
    const std::size_t settled = m_pad->others.size();
    frames(60);
    EXPECT_LE(m_pad->others.size(), settled + 3);
}

TEST_F(WorldTest, ADropMadeInactiveStopsMovingCollidingAndBeingDrawn) {
    loadRoom(true);  // the pad makes whatever touches it inactive
    m_water->fullRelease();
    frames(3);

    // The game takes a flowing drop out by making its object inactive: it stops where it is.
    const Mivo::platform::water::DropId taken = kit().activeDrops().back();
    m_water->dropObject(taken)->setActive(false);
    frames(1);
    const auto at = kit().position(taken);
    EXPECT_EQ(kit().state(taken), DropState::Inactive);

    frames(150);
    EXPECT_EQ(kit().position(taken), at);
    const auto absorbed = m_pad->others.size();
    ASSERT_GT(absorbed, 0u);
    EXPECT_EQ(std::count(m_pad->others.begin(), m_pad->others.end(), "Drop" + std::to_string(taken)), 0)
        << "an inactive drop touches nothing";
    int inactive = 0;
    for (Mivo::platform::water::DropId d = 0; d < 40; ++d) {
        SceneObject* o = m_water->dropObject(d);
        if (o->activeSelf()) continue;
        ++inactive;
        EXPECT_EQ(kit().state(d), DropState::Inactive);
        EXPECT_FALSE(o->getComponent<Mivo::platform::world::WaterDrop>()->simulated());
    }
    EXPECT_EQ(static_cast<std::size_t>(inactive), absorbed + 1) << "each drop is taken once";

    // With every drop inactive, nothing is drawn.
    for (Mivo::platform::water::DropId k = 0; k < 40; ++k) m_water->dropObject(k)->setActive(false);
    frames(1);
    EXPECT_TRUE(kit().activeDrops().empty());
    testsupport::RecordingCanvas canvas;
    m_engine->draw(canvas);
    for (const auto& c : canvas.calls()) EXPECT_NE(c.kind, "image");

    // A reset brings every drop back to the store, objects active again; a release lets
    // them all go once more.
    m_water->reset();
    for (Mivo::platform::water::DropId k = 0; k < 40; ++k) {
        EXPECT_TRUE(m_water->dropObject(k)->activeSelf());
        EXPECT_EQ(kit().state(k), DropState::Waiting);
    }
    EXPECT_EQ(m_water->fullRelease(), 40);
}

TEST_F(WorldTest, ADropRemovedFromTheSceneLeavesPlay) {
    loadRoom(false);
    m_water->fullRelease();
    frames(5);
    m_water->dropObject(7)->remove();
    frames(2);
    EXPECT_EQ(m_water->dropObject(7), nullptr);
    EXPECT_EQ(kit().state(7), DropState::Inactive);
    EXPECT_EQ(kit().countIn(DropState::Flowing), 39);
}

TEST_F(WorldTest, TheWaterIsDrawnAsOneLayerAtItsOrderInTheWorldPass) {
    loadRoom(false);
    m_water->fullRelease();
    frames(20);
    testsupport::RecordingCanvas canvas(720, 1280);
    m_engine->draw(canvas);
    std::vector<std::string> kinds;
    for (const auto& c : canvas.calls())
        if (c.kind != "gradient" && c.kind != "clear" && (kinds.empty() || c.kind != "image" || kinds.back() != "image"))
            kinds.push_back(c.kind);
    // Back (order 0), the water (order 1: its layer, band by band), Front (order 2).
    EXPECT_EQ(kinds, (std::vector<std::string>{"rect", "image", "rect"}));
    // Only the parts of the screen the water covers, well inside the screen.
    float area = 0.0f;
    for (const auto& c : canvas.calls()) {
        if (c.kind != "image") continue;
        EXPECT_GT(c.rect.w, 0.0f);
        EXPECT_GE(c.rect.x, 0.0f);
        EXPECT_LE(c.rect.x + c.rect.w, 720.0f);
        EXPECT_LE(c.rect.y + c.rect.h, 1280.0f);
        area += c.rect.w * c.rect.h;
    }
    EXPECT_GT(area, 100.0f);
    EXPECT_LT(area, 0.5f * 720.0f * 1280.0f);
}

constexpr const char* kBodies = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5], "components": [
     {"type": "Collider2D", "size": [20, 1]}, {"type": "ContactLog"}]},
  {"name": "Ball", "position": [0, 3], "components": [
     {"type": "RigidBody2D"}, {"type": "Collider2D", "shape": "circle", "radius": 0.5}, {"type": "ContactLog"}]},
  {"name": "Plank", "position": [3, 2], "components": [
     {"type": "RigidBody2D", "bodyType": "kinematic"}, {"type": "Collider2D", "size": [2, 0.2]}]}
]})";

TEST_F(WorldTest, RigidBodiesMoveTheirObjectsAndTheirContactsReachBothObjects) {
    setScene("Bodies", kBodies);
    ASSERT_TRUE(m_engine->loadSceneNow("Bodies")) << ::testing::PrintToString(log().lines());
    frames(120);
    SceneObject* ball = m_engine->find("Ball");
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f) << "rests on the ground";
    EXPECT_EQ(m_engine->find("Ground")->getComponent<ContactLog>()->others, (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(ball->getComponent<ContactLog>()->others, (std::vector<std::string>{"Ground"}));

    // A kinematic body follows its object: the game turns the object, the body turns with it.
    SceneObject* plank = m_engine->find("Plank");
    auto* body = plank->getComponent<Mivo::platform::world::RigidBody2D>();
    plank->setRotation(30);
    plank->setPosition(Vec2{3, 2.5f});
    frames(1);
    EXPECT_NEAR(body->body().angle(), 30.0 * std::numbers::pi / 180.0, 1e-5);
    EXPECT_FLOAT_EQ(body->body().position().y, 2.5f);
    EXPECT_FLOAT_EQ(plank->rotation(), 30.0f) << "the object keeps the angle it was given";

    // An inactive object's body takes no part; active again, it does.
    ball->setActive(false);
    frames(1);
    EXPECT_FALSE(ball->getComponent<Mivo::platform::world::RigidBody2D>()->simulated());
    ball->setActive(true);
    frames(1);
    EXPECT_TRUE(ball->getComponent<Mivo::platform::world::RigidBody2D>()->simulated());
}

TEST_F(WorldTest, EachSceneGetsAFreshWorld) {
    setScene("Bodies", kBodies);
    ASSERT_TRUE(m_engine->loadSceneNow("Bodies"));
    frames(10);
    auto* system = m_engine->findSystem<Mivo::platform::world::PhysicsSystem>();
    ASSERT_NE(system->world(), nullptr);
    EXPECT_EQ(system->world()->stepCount(), 10u);
    ASSERT_TRUE(m_engine->loadSceneNow("Bodies"));
    EXPECT_EQ(system->world()->stepCount(), 0u);
    EXPECT_EQ(system->users(), 3);  // the ball's and the plank's bodies, the ground's collider's own
}

// The spawner's world bounds reach the kit: a drop beyond them leaves play and stays out,
// though its object stays active, until the next reset.
TEST_F(WorldTest, DropsBeyondTheSceneBoundsLeavePlayUntilTheReset) {
    std::string room = kRoom;
    room.replace(room.find("%ABSORB%"), 8, "false");
    // The spawner sits at y = 3, above the bounds' top.
    const std::string spawner = R"("dropRadius": 0.1, "order": 1})";
    room.replace(room.find(spawner), spawner.size(), R"("dropRadius": 0.1, "order": 1, "worldMin": [-4, -1], "worldMax": [4, 2.5]})");
    setScene("Bounded", room);
    ASSERT_TRUE(m_engine->loadSceneNow("Bounded")) << ::testing::PrintToString(log().lines());
    frames(1);
    m_water = WaterSpawner::instance();
    ASSERT_NE(m_water, nullptr);
    EXPECT_EQ(m_water->fullRelease(), 40);
    frames(5);
    EXPECT_EQ(kit().leftWorldCount(), 40);
    EXPECT_EQ(kit().countIn(Mivo::platform::water::DropState::Flowing), 0);
    EXPECT_TRUE(m_water->dropObject(0)->activeSelf());
    m_water->reset();
    EXPECT_EQ(kit().leftWorldCount(), 0);
    EXPECT_EQ(kit().countIn(Mivo::platform::water::DropState::Waiting), 40);
}

TEST_F(WorldTest, FaultyWorldSettingsRefuseTheScene) {
    struct Case {
        const char* component;
        const char* fault;
    };
    for (const Case c : {
             Case{R"({"type": "Collider2D", "shape": "polygon", "points": [[0, 0], [1, 0]]})", "polygon"},
             Case{R"({"type": "Collider2D", "shape": "edge", "points": [[0, 0], [1, 0], [2, 0]]})", "an edge has two points"},
             Case{R"({"type": "Collider2D", "shape": "chain", "points": "no"})", "points: expected a list of points"},
             Case{R"({"type": "Collider2D", "shape": "triangle"})", "shape: expected one of"},
             Case{R"({"type": "RigidBody2D", "bodyType": "floating"})", "bodyType: expected one of"},
             Case{R"({"type": "WaterSpawner", "storeSize": -3})", "store size must be between"},
             Case{R"({"type": "WaterSpawner", "dropRadius": 0})", "drop radius must be between"},
             Case{R"({"type": "WaterSpawner", "worldMin": [-5, -5]})", "give both or neither"},
             Case{R"({"type": "WaterSpawner", "worldMin": [5, -5], "worldMax": [-5, 5]})", "must lie above and right of"},
             Case{R"({"type": "WaterDrop"})", "scene files do not place them"},
             Case{R"({"type": "ShapeGroup", "parts": [{"shape": "star"}]})", "parts[0].shape"},
         }) {
        SCOPED_TRACE(c.component);
        log().clear();
        setScene("Faulty", std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
        EXPECT_FALSE(m_engine->loadSceneNow("Faulty"));
        EXPECT_TRUE(log().containsFragment(c.fault)) << ::testing::PrintToString(log().lines());
    }
}

}  // namespace worldtest
