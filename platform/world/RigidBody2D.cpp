/*
 * Keeps a physics body and its scene object at the same pose and in the same active state. The
 * body is made on demand by body(), from the settings read in configure and the object's pose at
 * that moment. After that, each fixed step runs beforeStep, which carries the game's changes into
 * the body, and afterStep, which writes the simulated pose back. Both refresh m_position and
 * m_rotation, so the next comparison can tell a move by the game from a move by physics.
 */
#include <mivo/platform/world/RigidBody2D.h>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/world/Angles.h>

namespace Mivo::platform::world {

void RigidBody2D::configure(scene::ComponentSettings& s) {
    // The index of the chosen name is cast straight to BodyType, so this order must match the
    // enum's.
    static const std::vector<std::string_view> kTypes = {"static", "kinematic", "dynamic"};
    m_desc.type = static_cast<physics::BodyType>(s.choice("bodyType", kTypes, static_cast<int>(m_desc.type)));
    m_desc.gravityScale = s.number("gravityScale", m_desc.gravityScale);
    m_desc.linearDamping = s.number("linearDamping", m_desc.linearDamping);
    m_desc.angularDamping = s.number("angularDamping", m_desc.angularDamping);
    m_desc.fixedRotation = s.boolean("fixedRotation", m_desc.fixedRotation);
    m_desc.bullet = s.boolean("bullet", m_desc.bullet);
    const scene::Vec2 v = s.vec2("velocity", {m_desc.linearVelocity.x, m_desc.linearVelocity.y});
    m_desc.linearVelocity = {v.x, v.y};
    // Degrees per second in the settings, radians per second in the description: 90 is stored as
    // about 1.571.
    m_desc.angularVelocity = s.number("angularVelocity", m_desc.angularVelocity / kRadiansPerDegree) * kRadiansPerDegree;
    if (m_desc.linearDamping < 0 || m_desc.angularDamping < 0) s.error("damping cannot be negative");
    if (engine() != nullptr && engine()->findSystem<PhysicsSystem>() == nullptr)
        s.error("the engine has no physics system");
}

// Without a physics system m_made stays false and a later call tries again. Once set it is never
// cleared, so a call after onDestroy returns the reset body instead of making a second one.
physics::PhysicsBody& RigidBody2D::body() {
    if (!m_made && object() != nullptr && !destroyed()) {
        if (auto* system = engine()->findSystem<PhysicsSystem>()) {
            m_made = true;
            m_system = system;
            physics::BodyDesc d = m_desc;
            const scene::Vec3 p = object()->position();
            d.position = {p.x, p.y};
            d.angle = object()->rotation() * kRadiansPerDegree;
            m_body = system->acquire().createBody(d);
            m_body.setEnabled(object()->activeInHierarchy());
            m_position = {p.x, p.y};
            m_rotation = object()->rotation();
            system->join(*this, *this);
        }
    }
    return m_body;
}

void RigidBody2D::awake() { body(); }

void RigidBody2D::onDestroy() {
    // The body goes before the release, because the world may be used only between acquire and
    // release. m_system is set only where acquire is called, which keeps the two paired.
    m_body.reset();
    if (m_system != nullptr) m_system->release();
    m_system = nullptr;
}

scene::Vec2 RigidBody2D::velocity() const {
    const physics::Vec2 v = m_body.linearVelocity();
    return {v.x, v.y};
}

bool RigidBody2D::simulated() const { return m_body.enabled(); }

void RigidBody2D::syncActivity() {
    if (object() == nullptr) return;
    const bool active = !object()->destroyed() && object()->activeInHierarchy();
    if (m_body.enabled() != active) m_body.setEnabled(active);
}

void RigidBody2D::beforeStep(PhysicsSystem&) {
    syncActivity();
    const scene::Vec3 p = object()->position();
    const float rotation = object()->rotation();
    if (p.x != m_position.x || p.y != m_position.y || rotation != m_rotation) {
        m_body.setTransform({p.x, p.y}, rotation * kRadiansPerDegree);
        m_position = {p.x, p.y};
        m_rotation = rotation;
    }
}

void RigidBody2D::afterStep(PhysicsSystem&) {
    if (m_desc.type == physics::BodyType::Static || !m_body.enabled()) return;
    // A kinematic body at rest is where its object put it; writing the pose back would
    // only add rounding to the object's angle.
    if (m_desc.type == physics::BodyType::Kinematic && m_body.linearVelocity() == physics::Vec2{} &&
        m_body.angularVelocity() == 0.0f)
        return;
    const physics::Vec2 p = m_body.position();
    const float rotation = m_body.angle() / kRadiansPerDegree;
    object()->setPosition(scene::Vec3{p.x, p.y, object()->position().z});
    object()->setRotation(rotation);
    m_position = {p.x, p.y};
    m_rotation = rotation;
}

}  // namespace Mivo::platform::world
