/*
 * Owns the physics world, steps it for the engine and turns its contacts into calls on scene
 * objects. Users take the world with acquire and give it back with release; members that joined
 * are called before and after each step. A contact goes from the relay through the collider map to
 * the engine's dispatch.
 */
#include <mivo/platform/world/PhysicsSystem.h>

#include <mivo/platform/scene/Engine.h>

namespace Mivo::platform::world {

// The world's contact listener: colliders to objects, then the engine's dispatch.
class PhysicsSystem::ContactRelay final : public physics::ContactListener {
public:
    explicit ContactRelay(PhysicsSystem& system) : m_system(system) {}
    void onContactBegin(const physics::ContactBegin& contact) override {
        scene::SceneObject* a = m_system.objectOf(contact.colliderA);
        scene::SceneObject* b = m_system.objectOf(contact.colliderB);
        if (a != nullptr && b != nullptr) m_system.contactBegan(*a, *b);
    }

private:
    PhysicsSystem& m_system;
};

PhysicsSystem::PhysicsSystem(physics::WorldSettings settings)
    : m_settings(settings), m_relay(std::make_shared<ContactRelay>(*this)) {}

PhysicsSystem::~PhysicsSystem() = default;

physics::PhysicsWorld& PhysicsSystem::acquire() {
    // The count reaching zero does not destroy the world; the next first user replaces it here.
    // The map is emptied with it, since its ids belong to the old world.
    if (m_users == 0 || !m_world) {
        m_colliders.clear();
        m_world = std::make_unique<physics::PhysicsWorld>(m_settings);
        m_world->addContactListener(m_relay);
    }
    ++m_users;
    return *m_world;
}

void PhysicsSystem::release() {
    if (m_users > 0) --m_users;
}

void PhysicsSystem::join(scene::Component& component, Member& member) {
    std::erase_if(m_members, [](const Entry& e) { return !e.component.alive(); });
    // The member pointer is bare, so it may be used only while the handle beside it can still be
    // locked.
    m_members.push_back({component.handleAs<scene::Component>(), &member});
}

void PhysicsSystem::registerCollider(physics::ColliderId collider, scene::SceneObject& object) {
    m_colliders[collider] = object.handle();
}

void PhysicsSystem::unregisterCollider(physics::ColliderId collider) { m_colliders.erase(collider); }

scene::SceneObject* PhysicsSystem::objectOf(physics::ColliderId collider) const {
    auto it = m_colliders.find(collider);
    return it == m_colliders.end() ? nullptr : it->second.get();
}

void PhysicsSystem::syncMembersOf(scene::SceneObject& object) {
    for (const auto& c : object.components()) {
        if (c->destroyed()) continue;
        if (auto* m = dynamic_cast<Member*>(c.get())) m->syncActivity();
    }
}

void PhysicsSystem::contactBegan(scene::SceneObject& a, scene::SceneObject& b) {
    if (m_engine == nullptr) return;
    // Held for the call: a receiver may remove either object.
    auto keepA = a.shared_from_this();
    auto keepB = b.shared_from_this();
    m_engine->dispatchContact2D(a, b);
    // A receiver may have switched either object on or off, so their members bring the bodies into
    // line now, not at the next step.
    syncMembersOf(a);
    syncMembersOf(b);
}

void PhysicsSystem::fixedStep(scene::Engine& engine, double) {
    if (!m_world || m_users == 0) return;
    m_engine = &engine;
    // Members joining during the step (a body made by a contact) wait for the next one.
    const std::vector<Entry> members = m_members;
    for (const Entry& e : members) {
        // The lock keeps the component alive during its call; one that died earlier in the step is
        // skipped.
        if (auto keep = e.component.lock()) e.member->beforeStep(*this);
    }
    m_world->step();
    for (const Entry& e : members) {
        if (auto keep = e.component.lock()) e.member->afterStep(*this);
    }
    std::erase_if(m_members, [](const Entry& e) { return !e.component.alive(); });
}

}  // namespace Mivo::platform::world
