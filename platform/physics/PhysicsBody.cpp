/*
 * Carries calls on a body handle through to its Box2D body and turns collider descriptions into
 * fixtures. The handle keeps a raw body pointer beside a weak reference to the world's shared
 * core, and the pointer may be followed only while that core lives, so calls check this first. A
 * collider is a fixture plus a record in the core that the fixture's user data points at, and the
 * two must be created and destroyed together.
 */
#include <mivo/platform/physics/PhysicsBody.h>

#include <numbers>

#include <mivo/platform/core/Log.h>
#include <mivo/platform/physics/WorldCore.h>

namespace Mivo::platform::physics {
namespace {

using detail::fromB2;
using detail::toB2;

constexpr const char* kTag = "PhysicsBody";

std::vector<b2Vec2> toB2(const std::vector<Vec2>& points) {
    std::vector<b2Vec2> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back(detail::toB2(p));
    return out;
}

// Builds the Box2D shape in `storage` and returns it; the fixture copies it.
struct ShapeBuilder {
    // Members rather than locals, because the returned pointer must stay good until CreateFixture
    // has cloned the shape.
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    b2ChainShape chain;

    const b2Shape* operator()(const CircleShape& s) {
        circle.m_p = toB2(s.center);
        circle.m_radius = s.radius;
        return &circle;
    }
    const b2Shape* operator()(const BoxShape& s) {
        polygon.SetAsBox(s.halfWidth, s.halfHeight, toB2(s.center), s.angle);
        return &polygon;
    }
    const b2Shape* operator()(const PolygonShape& s) {
        const auto points = toB2(s.vertices);
        polygon.Set(points.data(), static_cast<int32>(points.size()));
        return &polygon;
    }
    const b2Shape* operator()(const EdgeShape& s) {
        edge.SetTwoSided(toB2(s.v1), toB2(s.v2));
        return &edge;
    }
    const b2Shape* operator()(const ChainShape& s) {
        const auto points = toB2(s.vertices);
        const auto n = static_cast<int32>(points.size());
        if (s.loop) {
            chain.CreateLoop(points.data(), n);
        } else {
            // Ghost vertices continue the end segments straight on.
            const b2Vec2 prev = points[0] + (points[0] - points[1]);
            const b2Vec2 next = points[points.size() - 1] + (points[points.size() - 1] - points[points.size() - 2]);
            chain.CreateChain(points.data(), n, prev, next);
        }
        return &chain;
    }
};

}  // namespace

PhysicsBody::PhysicsBody(PhysicsBody&& other) noexcept
    : m_core(std::move(other.m_core)), m_body(other.m_body), m_id(other.m_id) {
    // The source must let go of the body, or its destructor would destroy the body that this
    // handle now owns.
    other.m_body = nullptr;
    other.m_id = kNoBody;
}

PhysicsBody& PhysicsBody::operator=(PhysicsBody&& other) noexcept {
    // Without this test a self-move would destroy the body it is meant to keep. For a real move,
    // reset() first destroys the body held so far.
    if (this != &other) {
        reset();
        m_core = std::move(other.m_core);
        m_body = other.m_body;
        m_id = other.m_id;
        other.m_body = nullptr;
        other.m_id = kNoBody;
    }
    return *this;
}

PhysicsBody::~PhysicsBody() { reset(); }

void PhysicsBody::reset() {
    // Once the world is gone its bodies went with it, so the stale pointer is only cleared.
    // Clearing also makes a second reset() harmless.
    if (auto core = lockedCore()) core->destroyBody(m_body);
    m_core.reset();
    m_body = nullptr;
    m_id = kNoBody;
}

// Returns a strong reference so that the core stays alive while the caller works on it; null for
// an empty handle or a world that is gone.
std::shared_ptr<detail::WorldCore> PhysicsBody::lockedCore() const {
    if (!m_body) return nullptr;
    return m_core.lock();
}

bool PhysicsBody::valid() const { return m_body != nullptr && !m_core.expired(); }

// An invalid handle also answers Static, so check valid() where the difference matters.
BodyType PhysicsBody::type() const {
    if (!valid()) return BodyType::Static;
    switch (m_body->GetType()) {
        case b2_staticBody: return BodyType::Static;
        case b2_kinematicBody: return BodyType::Kinematic;
        case b2_dynamicBody: return BodyType::Dynamic;
    }
    return BodyType::Static;
}

Vec2 PhysicsBody::position() const { return valid() ? fromB2(m_body->GetPosition()) : Vec2{}; }
float PhysicsBody::angle() const { return valid() ? m_body->GetAngle() : 0.0f; }

void PhysicsBody::setTransform(Vec2 position, float angle) {
    if (valid()) m_body->SetTransform(toB2(position), angle);
}
void PhysicsBody::setPosition(Vec2 position) {
    // Box2D sets position and angle together, so the current angle is passed back in to keep it.
    if (valid()) m_body->SetTransform(toB2(position), m_body->GetAngle());
}
void PhysicsBody::setAngle(float angle) {
    if (valid()) m_body->SetTransform(m_body->GetPosition(), angle);
}

Vec2 PhysicsBody::linearVelocity() const { return valid() ? fromB2(m_body->GetLinearVelocity()) : Vec2{}; }
void PhysicsBody::setLinearVelocity(Vec2 v) {
    if (valid()) m_body->SetLinearVelocity(toB2(v));
}
float PhysicsBody::angularVelocity() const { return valid() ? m_body->GetAngularVelocity() : 0.0f; }
void PhysicsBody::setAngularVelocity(float omega) {
    if (valid()) m_body->SetAngularVelocity(omega);
}
void PhysicsBody::applyLinearImpulse(Vec2 impulse, Vec2 worldPoint) {
    // The final true wakes a sleeping body, which would otherwise ignore the impulse. An impulse
    // away from the centre of mass also changes the spin.
    if (valid()) m_body->ApplyLinearImpulse(toB2(impulse), toB2(worldPoint), true);
}

void PhysicsBody::setEnabled(bool enabled) {
    if (valid()) m_body->SetEnabled(enabled);
}
bool PhysicsBody::enabled() const { return valid() && m_body->IsEnabled(); }

std::optional<ColliderId> PhysicsBody::addCollider(const ColliderDesc& desc) {
    auto core = lockedCore();
    if (!core) {
        log(LogLevel::Error, std::string(kTag) + " addCollider: the body or its world is gone");
        return std::nullopt;
    }
    // Must come before the builder, which indexes chain points and calls Box2D functions that
    // assert on bad input.
    if (auto fault = desc.fault()) {
        log(LogLevel::Error, std::string(kTag) + " addCollider refused: " + *fault);
        return std::nullopt;
    }
    ShapeBuilder builder;
    b2FixtureDef def;
    def.shape = std::visit(builder, desc.shape);
    def.isSensor = desc.isSensor;
    def.density = desc.density;
    def.friction = desc.friction;
    def.restitution = desc.restitution;
    // The record has to exist before the fixture, since the definition carries its address as user
    // data. The fixture is filled in afterwards, when Box2D has made it.
    auto* record = core->addRecord(m_id, desc.touchesWater);
    def.userData.pointer = reinterpret_cast<uintptr_t>(record);
    record->fixture = m_body->CreateFixture(&def);
    return record->id;
}

bool PhysicsBody::removeCollider(ColliderId collider) {
    auto core = lockedCore();
    if (!core) return false;
    auto it = core->colliders.find(collider);
    // An identity that belongs to another body is refused just like an unknown one, so a handle
    // can remove only its own colliders.
    if (it == core->colliders.end() || it->second->body != m_id) return false;
    core->destroyFixture(it->second->fixture);
    return true;
}

std::vector<ColliderId> PhysicsBody::colliders() const {
    std::vector<ColliderId> out;
    if (!valid()) return out;
    for (const b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) out.push_back(detail::recordOf(*f)->id);
    // Box2D lists the newest first; callers expect the order they added them in.
    return {out.rbegin(), out.rend()};
}

b2Body* PhysicsBody::box2d() const { return valid() ? m_body : nullptr; }

}  // namespace Mivo::platform::physics
