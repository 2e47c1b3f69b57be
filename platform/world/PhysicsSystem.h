#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <mivo/platform/physics/PhysicsWorld.h>
#include <mivo/platform/scene/EngineSystem.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>

namespace Mivo::platform::world {

// The engine's 2D physics: owns the PhysicsWorld, steps it in the engine's fixed step, keeps
// the scene objects and their bodies in step with each other, and hands every contact that
// begins to both objects' components through Engine::dispatchContact2D.
//
// A scene gets a fresh world: the world is made again when the first body of a scene asks
// for it after the last body of the scene before has gone (a persistent body keeps the old
// one alive). So a level plays the same however it was reached.
//
// In each fixed step: every member's beforeStep (objects moved by the game move their
// bodies; objects made inactive take their bodies out), the world's step (rigid bodies,
// then the water; contacts delivered after it), every member's afterStep (objects moved by
// physics follow their bodies).
class PhysicsSystem final : public scene::EngineSystem {
public:
    // What takes part in the steps: the body and collider components, the water.
    class Member {
    public:
        virtual ~Member() = default;
        virtual void beforeStep(PhysicsSystem&) {}
        virtual void afterStep(PhysicsSystem&) {}
        // Its object may have been made inactive or removed by a contact just delivered.
        virtual void syncActivity() {}
    };

    explicit PhysicsSystem(physics::WorldSettings settings = {});
    ~PhysicsSystem() override;

    // Components that use the world hold it between `acquire` and `release`; the first
    // acquire after the last release makes a fresh world.
    physics::PhysicsWorld& acquire();
    void release();
    // The current world (null before the first acquire).
    physics::PhysicsWorld* world() { return m_world.get(); }
    int users() const { return m_users; }

    // Members are called in the order they joined; one that is gone is skipped.
    void join(scene::Component& component, Member& member);

    // Which object a collider of the current world belongs to.
    void registerCollider(physics::ColliderId collider, scene::SceneObject& object);
    void unregisterCollider(physics::ColliderId collider);
    scene::SceneObject* objectOf(physics::ColliderId collider) const;

    // Delivers a contact that began between two objects and lets the members of both
    // catch up with what the receivers did to them.
    void contactBegan(scene::SceneObject& a, scene::SceneObject& b);

    // scene::EngineSystem
    void fixedStep(scene::Engine& engine, double step) override;

private:
    class ContactRelay;
    struct Entry {
        scene::Handle<scene::Component> component;
        Member* member = nullptr;
    };
    void syncMembersOf(scene::SceneObject& object);

    physics::WorldSettings m_settings;
    std::unique_ptr<physics::PhysicsWorld> m_world;
    std::shared_ptr<ContactRelay> m_relay;
    int m_users = 0;
    std::vector<Entry> m_members;
    std::unordered_map<physics::ColliderId, scene::Handle<scene::SceneObject>> m_colliders;
    scene::Engine* m_engine = nullptr;
};

}  // namespace Mivo::platform::world
