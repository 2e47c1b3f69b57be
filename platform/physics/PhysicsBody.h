#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <mivo/platform/physics/ColliderDesc.h>
#include <mivo/platform/physics/PhysicsTypes.h>

class b2Body;

namespace Mivo::platform::physics {

namespace detail {
struct WorldCore;
}

// Owns one body of a PhysicsWorld (and its colliders): destroying the handle destroys the
// body. A scene component keeps one. The handle outliving its world is harmless: every
// call then does nothing and answers with a default.
class PhysicsBody {
public:
    PhysicsBody() = default;
    PhysicsBody(PhysicsBody&& other) noexcept;
    PhysicsBody& operator=(PhysicsBody&& other) noexcept;
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    ~PhysicsBody();

    // True while the handle holds a body of a world that still exists.
    bool valid() const;
    explicit operator bool() const { return valid(); }
    BodyId id() const { return valid() ? m_id : kNoBody; }
    BodyType type() const;

    Vec2 position() const;
    float angle() const;
    // Moves the body at once (a teleport for the rigid bodies; the water sees the
    // motion from the last step to this one and is swept along, not passed through).
    void setTransform(Vec2 position, float angle);
    void setPosition(Vec2 position);
    void setAngle(float angle);

    Vec2 linearVelocity() const;
    void setLinearVelocity(Vec2 v);
    float angularVelocity() const;
    void setAngularVelocity(float omega);
    void applyLinearImpulse(Vec2 impulse, Vec2 worldPoint);

    // A disabled body takes no part in the simulation, its contacts or the water.
    void setEnabled(bool enabled);
    bool enabled() const;

    // Absent, with an error line, when the description is faulty.
    std::optional<ColliderId> addCollider(const ColliderDesc& desc);
    bool removeCollider(ColliderId collider);
    std::vector<ColliderId> colliders() const;

    // The Box2D body, for the platform's own use (null when not valid).
    b2Body* box2d() const;

    // Lets go of the body and destroys it now.
    void reset();

private:
    friend class PhysicsWorld;
    PhysicsBody(std::weak_ptr<detail::WorldCore> core, b2Body* body, BodyId id)
        : m_core(std::move(core)), m_body(body), m_id(id) {}
    std::shared_ptr<detail::WorldCore> lockedCore() const;

    std::weak_ptr<detail::WorldCore> m_core;
    b2Body* m_body = nullptr;
    BodyId m_id = kNoBody;
};

}  // namespace Mivo::platform::physics
