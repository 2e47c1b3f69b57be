/*
 * Runs a Box2D world at a fixed step together with its participants and contact listeners.
 * advance() turns frame time into whole calls of step(), which moves the bodies, steps the
 * participants and then delivers contacts. Begins found by the solver wait in the recorder until
 * the solver has finished, so listeners may change the world. Callbacks can also alter the
 * participant and listener lists, and the walks over both are written to allow for that.
 */
#include <mivo/platform/physics/PhysicsWorld.h>

#include <algorithm>
#include <cmath>

#include <mivo/platform/physics/WorldCore.h>

namespace Mivo::platform::physics {

namespace detail {

void ContactRecorder::BeginContact(b2Contact* contact) {
    const b2Fixture* a = contact->GetFixtureA();
    const b2Fixture* b = contact->GetFixtureB();
    const auto* ra = recordOf(*a);
    const auto* rb = recordOf(*b);
    // Copies identities instead of keeping fixture pointers, because a callback may destroy a
    // fixture before this entry is delivered.
    pending.push_back({ra->id, rb->id, ra->body, rb->body, a->IsSensor() || b->IsSensor()});
}

ColliderRecord* WorldCore::addRecord(BodyId body, bool touchesWater) {
    auto record = std::make_unique<ColliderRecord>();
    record->id = nextCollider++;
    record->body = body;
    record->touchesWater = touchesWater;
    // The map owns the record through a unique_ptr, so this address stays valid for the fixture's
    // user data however the map grows.
    auto* raw = record.get();
    colliders.emplace(raw->id, std::move(record));
    return raw;
}

void WorldCore::destroyFixture(b2Fixture* fixture) {
    // Read first, because the fixture that leads to the record is gone after the next line.
    const ColliderId id = recordOf(*fixture)->id;
    fixture->GetBody()->DestroyFixture(fixture);
    colliders.erase(id);
}

void WorldCore::destroyBody(b2Body* body) {
    // Records go while the fixture list can still be walked; DestroyBody then frees the fixtures
    // themselves.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) colliders.erase(recordOf(*f)->id);
    world.DestroyBody(body);
}

}  // namespace detail

PhysicsWorld::PhysicsWorld(WorldSettings settings)
    : m_settings(settings), m_core(std::make_shared<detail::WorldCore>(detail::toB2(settings.gravity))) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values. A
    // usable step matters because advance() and stepFraction() divide by it.
    if (!(m_settings.timeStep > 0.0f) || !std::isfinite(m_settings.timeStep)) m_settings.timeStep = 1.0f / 60.0f;
    m_settings.maxStepsPerFrame = std::max(1, m_settings.maxStepsPerFrame);
    m_settings.velocityIterations = std::max(1, m_settings.velocityIterations);
    m_settings.positionIterations = std::max(1, m_settings.positionIterations);
}

PhysicsWorld::~PhysicsWorld() {
    // The list is copied and emptied first, so a participant may call removeParticipant from
    // worldDestroyed without upsetting the loop. The core still exists here, as members are
    // destroyed after this body ends.
    const auto participants = m_participants;
    m_participants.clear();
    for (auto* p : participants) p->worldDestroyed();
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    m_settings.gravity = gravity;
    m_core->world.SetGravity(detail::toB2(gravity));
}

PhysicsBody PhysicsWorld::createBody(const BodyDesc& desc) {
    b2BodyDef def;
    switch (desc.type) {
        case BodyType::Static: def.type = b2_staticBody; break;
        case BodyType::Kinematic: def.type = b2_kinematicBody; break;
        case BodyType::Dynamic: def.type = b2_dynamicBody; break;
    }
    def.position = detail::toB2(desc.position);
    def.angle = desc.angle;
    def.linearVelocity = detail::toB2(desc.linearVelocity);
    def.angularVelocity = desc.angularVelocity;
    def.gravityScale = desc.gravityScale;
    def.linearDamping = desc.linearDamping;
    def.angularDamping = desc.angularDamping;
    def.fixedRotation = desc.fixedRotation;
    def.bullet = desc.bullet;
    // Counting starts at 1, so kNoBody is never given out. The user data holds this number itself,
    // not a pointer as it does for fixtures.
    const BodyId id = m_core->nextBody++;
    def.userData.pointer = id;
    b2Body* body = m_core->world.CreateBody(&def);
    // The caller has to keep the handle, since dropping it destroys the body.
    return PhysicsBody(m_core, body, id);
}

void PhysicsWorld::step() {
    const float dt = m_settings.timeStep;
    m_core->world.Step(dt, m_settings.velocityIterations, m_settings.positionIterations);
    ++m_steps;
    // A participant may go away while another one steps or delivers; walk a copy.
    const auto participants = m_participants;
    auto stillThere = [this](StepParticipant* p) {
        return std::find(m_participants.begin(), m_participants.end(), p) != m_participants.end();
    };
    for (auto* p : participants)
        if (stillThere(p)) p->step(*this, dt);
    deliverContacts();
    for (auto* p : participants)
        if (stillThere(p)) p->deliverContacts();
}

int PhysicsWorld::advance(double frameSeconds) {
    if (!(frameSeconds > 0.0) || !std::isfinite(frameSeconds)) return 0;
    const double dt = m_settings.timeStep;
    // With a step of 1/60 s, a frame of 0.02 s runs one step and carries about 0.0033 s over,
    // which stepFraction() reports as about 0.2.
    m_accumulator += frameSeconds;
    // Frames of exactly one step must give one step each, whatever the rounding.
    const double tolerance = dt * 1e-6;
    int steps = 0;
    while (m_accumulator + tolerance >= dt && steps < m_settings.maxStepsPerFrame) {
        step();
        m_accumulator -= dt;
        ++steps;
    }
    // Reached when the step limit stopped the loop. A frame of 0.11 s runs 5 steps, leaving about
    // 0.0267 s; the whole step in it is dropped and 0.01 s is kept.
    if (m_accumulator + tolerance >= dt) m_accumulator = std::fmod(m_accumulator, dt);
    // The tolerance can let a step run slightly early and leave a tiny negative remainder.
    if (m_accumulator < 0.0) m_accumulator = 0.0;
    return steps;
}

float PhysicsWorld::stepFraction() const {
    // The upper limit keeps a remainder just short of a step from rounding to 1 as a float.
    return static_cast<float>(std::clamp(m_accumulator / m_settings.timeStep, 0.0, 0.999999));
}

void PhysicsWorld::addContactListener(std::weak_ptr<ContactListener> listener) {
    m_listeners.push_back(std::move(listener));
}

void PhysicsWorld::addParticipant(StepParticipant* participant) {
    // Null and repeated pointers are ignored, so a participant is stepped once per step.
    if (participant && std::find(m_participants.begin(), m_participants.end(), participant) == m_participants.end())
        m_participants.push_back(participant);
}

void PhysicsWorld::removeParticipant(StepParticipant* participant) {
    std::erase(m_participants, participant);
}

bool PhysicsWorld::hasCollider(ColliderId collider) const { return m_core->colliders.contains(collider); }

b2World& PhysicsWorld::box2d() { return m_core->world; }
const b2World& PhysicsWorld::box2d() const { return m_core->world; }

// The fixture must come from PhysicsBody::addCollider, which sets the user data read here.
ColliderInfo PhysicsWorld::colliderInfo(const b2Fixture& fixture) {
    const auto* r = detail::recordOf(fixture);
    return {r->id, r->body, r->touchesWater};
}

BodyId PhysicsWorld::bodyId(const b2Fixture& fixture) { return detail::recordOf(fixture)->body; }

void PhysicsWorld::deliverContacts() {
    // Moved out so that the loop walks a list of its own; the clear leaves the moved-from vector
    // surely empty.
    auto pending = std::move(m_core->recorder.pending);
    m_core->recorder.pending.clear();
    std::erase_if(m_listeners, [](const auto& l) { return l.expired(); });
    for (const auto& contact : pending) {
        // A callback may have destroyed a collider of a later contact: that one is gone.
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            // Checked again before each listener, as the previous one may have destroyed either
            // collider; the rest then do not hear of this contact. Walking by index allows a
            // callback to add listeners, which may move the vector's storage.
            if (!hasCollider(contact.colliderA) || !hasCollider(contact.colliderB)) break;
            if (auto listener = m_listeners[i].lock()) listener->onContactBegin(contact);
        }
    }
}

}  // namespace Mivo::platform::physics
