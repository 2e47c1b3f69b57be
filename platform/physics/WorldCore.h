#pragma once

// Private to platform/physics: the state that a world and the handles of its bodies share.

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <vector>

#include <mivo/platform/physics/ContactListener.h>
#include <mivo/platform/physics/PhysicsTypes.h>

namespace Mivo::platform::physics::detail {

// What a fixture's user data points at.
struct ColliderRecord {
    ColliderId id = kNoCollider;
    BodyId body = kNoBody;
    bool touchesWater = true;
    b2Fixture* fixture = nullptr;
};

// Box2D reports begins from inside its step; they wait here until the step is over.
class ContactRecorder final : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    std::vector<ContactBegin> pending;
};

struct WorldCore {
    explicit WorldCore(b2Vec2 gravity) : world(gravity) { world.SetContactListener(&recorder); }

    ColliderRecord* addRecord(BodyId body, bool touchesWater);
    void destroyFixture(b2Fixture* fixture);
    void destroyBody(b2Body* body);

    b2World world;
    ContactRecorder recorder;
    BodyId nextBody = 1;
    ColliderId nextCollider = 1;
    // Ordered by identity so that every walk over them is the same on every run.
    std::map<ColliderId, std::unique_ptr<ColliderRecord>> colliders;
};

// Box2D 2.4 offers user data only through non-const accessors.
inline ColliderRecord* recordOf(const b2Fixture& fixture) {
    return reinterpret_cast<ColliderRecord*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

inline BodyId bodyIdOf(const b2Body& body) {
    return static_cast<BodyId>(const_cast<b2Body&>(body).GetUserData().pointer);
}

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace Mivo::platform::physics::detail
