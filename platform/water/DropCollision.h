#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace platform::water {

class ParticleFluid;

// A drop that began touching a collider in this step.
struct DropTouch {
    std::uint32_t drop = 0;
    physics::ColliderId collider = physics::kNoCollider;
    bool operator==(const DropTouch&) const = default;
};

// Keeps the drops out of the Box2D fixtures and tells which colliders each drop touches.
//
// Each drop's motion in the step is swept against every fixture near it, in the fixture's
// own frame at the start and at the end of the step, so a fast drop cannot pass through a
// thin platform and a turning platform sweeps the drops on it along instead of through
// them. A drop that hits slides on along the surface (up to three hits a step), losing a
// little of its tangential motion. Sensors are only tested for overlap.
//
// Touches have some hysteresis: a touch begins within a hair of the surface and ends only
// once the drop has moved clearly away, so a drop jiggling on a collider raises one begin.
class DropCollision {
public:
    struct Settings {
        float radius = 0.08f;
        float surfaceFriction = 0.02f;  // share of the tangential motion lost per hit
        float dropMass = 0.02f;         // the push a drop gives a dynamic body
    };

    void setSettings(const Settings& settings) { m_settings = settings; }
    // Forgets every touch and every remembered fixture position (after a reset of the drops).
    void clear();
    // Forgets the drop's touches (it left play): touching again is a new touch.
    void forget(std::uint32_t drop);

    // Moves the fluid's working set out of the fixtures and records the touches; call it
    // between ParticleFluid::relax and ParticleFluid::finish.
    void collide(b2World& world, ParticleFluid& fluid, float dt);

    // The touches that began in the last `collide`, ordered by drop, then collider.
    const std::vector<DropTouch>& begins() const { return m_begins; }
    // Whether the drop touched the collider at the end of the last step.
    bool touching(std::uint32_t drop, physics::ColliderId collider) const;

private:
    struct Proxy {
        enum class Kind : std::uint8_t { Circle, Polygon, Edge };
        physics::ColliderId collider = physics::kNoCollider;
        b2Body* body = nullptr;
        Kind kind = Kind::Circle;
        bool sensor = false;
        bool moving = false;
        bool dynamic = false;
        float radius = 0.0f;  // the shape's own radius (a circle's, or the polygon skin)
        int count = 0;
        b2Vec2 v[b2_maxPolygonVertices];
        b2Vec2 n[b2_maxPolygonVertices];
        b2Transform t0, t1;
        b2Vec2 pos0, pos1;
        float angle0 = 0.0f, angle1 = 0.0f;
        float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
        b2Vec2 reaction{0.0f, 0.0f};
        b2Vec2 reactionPoint{0.0f, 0.0f};
        float reactionWeight = 0.0f;
    };
    struct Hit {
        float t = 2.0f;
        b2Vec2 normal{0.0f, 1.0f};
    };
    struct BodyPose {
        b2Vec2 position;
        float angle;
    };

    void gatherProxies(b2World& world);
    void addProxy(b2Fixture& fixture, const b2Shape& shape, int child, const BodyPose& before, const BodyPose& now);
    void findCandidates(const ParticleFluid& fluid);
    void resolve(ParticleFluid& fluid, std::size_t k, float dt);
    Hit sweep(const Proxy& p, b2Vec2 la, b2Vec2 lb) const;
    // Signed distance from the shape's surface grown by the drop radius (negative inside),
    // and the outward normal, in the proxy's frame.
    float separation(const Proxy& p, b2Vec2 local, b2Vec2& normal) const;
    bool wasTouching(std::uint32_t drop, physics::ColliderId collider) const;
    void markTouching(std::uint32_t drop, physics::ColliderId collider);

    Settings m_settings;
    std::vector<Proxy> m_proxies;
    std::map<physics::BodyId, BodyPose> m_lastPose;  // where each body was at the end of the last step
    std::map<physics::BodyId, BodyPose> m_pose;
    std::vector<std::uint32_t> m_near;        // working indices near some proxy ...
    std::vector<std::uint32_t> m_nearProxy;   // ... and that proxy
    std::vector<std::uint32_t> m_candStart;   // per working index: its range of m_candProxy
    std::vector<std::uint32_t> m_candProxy;
    std::vector<std::uint32_t> m_cursor;
    std::vector<std::uint64_t> m_touching, m_nowTouching;  // (drop << 32 | collider), sorted
    std::size_t m_dropTouchStart = 0;  // where the drop being resolved starts in m_nowTouching
    std::vector<DropTouch> m_begins;
};

}  // namespace platform::water
