#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <mivo/platform/physics/BodyDesc.h>
#include <mivo/platform/physics/ContactListener.h>
#include <mivo/platform/physics/PhysicsBody.h>
#include <mivo/platform/physics/StepParticipant.h>

class b2World;
class b2Fixture;

namespace Mivo::platform::physics {

struct WorldSettings {
    Vec2 gravity{0.0f, -9.81f};
    float timeStep = 1.0f / 60.0f;  // seconds; the world always steps by exactly this
    int velocityIterations = 8;
    int positionIterations = 3;
    // A long frame runs at most this many steps; the rest of its time is dropped, so a
    // stall never turns into a spiral of ever longer frames.
    int maxStepsPerFrame = 5;
};

// What the water and other participants need to know about a collider.
struct ColliderInfo {
    ColliderId id = kNoCollider;
    BodyId body = kNoBody;
    bool touchesWater = true;
};

// The 2D physics of one scene: Box2D rigid bodies stepped at a fixed rate, with the water
// (and any other participant) stepped in the same fixed step, and contact begins delivered
// on the main thread between steps.
//
// Deterministic: the same bodies, created in the same order, fed the same inputs at the same
// steps, give the same positions on every run.
class PhysicsWorld {
public:
    explicit PhysicsWorld(WorldSettings settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const WorldSettings& settings() const { return m_settings; }
    float timeStep() const { return m_settings.timeStep; }
    Vec2 gravity() const { return m_settings.gravity; }
    void setGravity(Vec2 gravity);

    PhysicsBody createBody(const BodyDesc& desc);

    // One fixed step: rigid bodies, then the participants, then the contact begins found in
    // it (the world's own first, then each participant's). Do not destroy the world from a
    // contact callback; a scene load should wait for the end of the frame.
    void step();

    // Runs as many whole steps as the frame time covers (carrying the remainder over to the
    // next frame) and returns how many ran. The display rate never changes the simulation.
    int advance(double frameSeconds);
    // How far the carried-over time is into the next step, in [0, 1), for drawing between steps.
    float stepFraction() const;
    std::uint64_t stepCount() const { return m_steps; }

    // Listeners are held weakly: one that is gone is never called.
    void addContactListener(std::weak_ptr<ContactListener> listener);

    void addParticipant(StepParticipant* participant);
    void removeParticipant(StepParticipant* participant);

    bool hasCollider(ColliderId collider) const;
    // For the platform's own use: the Box2D world, and our identities of its fixtures.
    b2World& box2d();
    const b2World& box2d() const;
    static ColliderInfo colliderInfo(const b2Fixture& fixture);
    static BodyId bodyId(const b2Fixture& fixture);

private:
    void deliverContacts();

    WorldSettings m_settings;
    std::shared_ptr<detail::WorldCore> m_core;
    std::vector<std::weak_ptr<ContactListener>> m_listeners;
    std::vector<StepParticipant*> m_participants;
    double m_accumulator = 0.0;
    std::uint64_t m_steps = 0;
};

}  // namespace Mivo::platform::physics
