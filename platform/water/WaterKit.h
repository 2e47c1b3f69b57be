#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <mivo/platform/physics/PhysicsWorld.h>
#include <mivo/platform/physics/StepParticipant.h>
#include <mivo/platform/water/DropCollision.h>
#include <mivo/platform/water/DropContactListener.h>
#include <mivo/platform/water/DropSleep.h>
#include <mivo/platform/water/ParticleFluid.h>
#include <mivo/platform/water/WaterSettings.h>
#include <mivo/platform/water/WorkerPool.h>

namespace Mivo::platform::water {

// Where a drop of the store is.
enum class DropState : std::uint8_t {
    Waiting,   // in the store: out of play, hidden, not moving
    Flowing,   // released and in play
    Inactive,  // released, then made inactive by the game: out of play until the next reset
};

// The water of a scene: a fixed store of drops, a spawner that lets them go, and the fluid
// they make once released. Drops are particles of our own solver (ParticleFluid) stepped in
// the physics world's fixed step, colliding with its fixtures (DropCollision); each has an
// identity, a state, and reports the colliders it begins to touch.
//
// The operations a scene relies on:
//   reset()            every drop back to waiting, any stream stopped, the spawner unturned,
//                      the launch velocity straight down at 2 units per second, the default
//                      drop count set to the store size
//   fullRelease()      up to the default drop count of waiting drops let go at once, from the
//                      spawner's position with its launch velocity
//   streamRelease(n)   up to n waiting drops let go one after another, the stream delay
//                      apart; with a delay of 0 exactly what a full release of n does
//   setActive(d, false)  the drop leaves play and is never released again before a reset;
//                      its lifetime no longer runs
// A flowing drop whose lifetime runs out goes back to waiting. A drop that falls out of the
// world leaves play as setActive(d, false) does, and comes back only with a reset: out of
// the world is beyond the bounds the scene declares (WaterSettings::worldMin/worldMax), or,
// while the world holds any collider, farther than kOutOfWorldMargin past the box around
// every collider in the direction of gravity, falling on away from it. Nothing can catch
// such a drop any more, and as long as it fell it would keep the water around it awake.
class WaterKit final : public physics::StepParticipant {
public:
    static constexpr const char* kTag = "WaterKit";
    // How far past every collider, along gravity, a falling drop is out of the world.
    static constexpr float kOutOfWorldMargin = 1.0f;

    // Faulty settings are refused with an error line per fault; the defaults serve instead.
    explicit WaterKit(physics::PhysicsWorld& world, const WaterSettings& settings = {});
    ~WaterKit() override;
    WaterKit(const WaterKit&) = delete;
    WaterKit& operator=(const WaterKit&) = delete;

    // The scene's one spawner: the kit made last that still exists (null when none).
    static WaterKit* instance();

    // Takes new settings, or refuses them whole with an error line per fault and keeps the
    // old ones. New settings rebuild the store: every drop waiting, as after a reset.
    bool configure(const WaterSettings& settings);
    const WaterSettings& settings() const { return m_settings; }
    // The threads that step the fluid, this one included.
    int workers() const { return m_pool ? m_pool->workers() : 1; }

    // The four operations.
    int defaultDropCount() const { return m_defaultDropCount; }
    void setDefaultDropCount(int count);
    void reset();
    int fullRelease();  // returns how many drops were let go
    // Returns how many drops were let go at once (the rest of the stream follows in later steps).
    int streamRelease(int count);
    bool streaming() const { return m_streamLeft > 0; }

    // The spawner.
    Vec2 spawnerPosition() const { return m_spawnerPosition; }
    void setSpawnerPosition(Vec2 position) { m_spawnerPosition = position; }
    float spawnerAngle() const { return m_spawnerAngle; }
    void setSpawnerAngle(float radians) { m_spawnerAngle = radians; }
    Vec2 launchVelocity() const { return m_launchVelocity; }  // in the spawner's frame
    void setLaunchVelocity(Vec2 v) { m_launchVelocity = v; }

    // The drops.
    int storeSize() const { return static_cast<int>(m_state.size()); }
    DropState state(DropId drop) const;
    // True while the drop is in play (released and not made inactive).
    bool isActive(DropId drop) const { return state(drop) == DropState::Flowing; }
    // Making a flowing drop inactive takes it out of play where it is; making an inactive
    // drop active again puts it back in play there, at rest. Waiting drops are let go only
    // by a release, so this changes nothing for them.
    // A drop that left the world (see above) stays out of play until the next reset.
    void setActive(DropId drop, bool active);
    // Whether the drop left play by falling out of the world (until the next reset).
    bool leftWorld(DropId drop) const { return drop < m_leftWorld.size() && m_leftWorld[drop] != 0; }
    int leftWorldCount() const { return m_leftWorldCount; }
    Vec2 position(DropId drop) const;
    Vec2 velocity(DropId drop) const;
    float age(DropId drop) const;  // seconds since it was let go
    // True while the drop sleeps: it lies still and the step leaves it be until water nearby
    // wakes it.
    bool asleep(DropId drop) const { return drop < m_state.size() && m_sleep.asleep(drop); }
    // The drops in play, in ascending order of identity.
    std::span<const DropId> activeDrops() const;
    int countIn(DropState state) const;
    bool touching(DropId drop, physics::ColliderId collider) const { return m_collision.touching(drop, collider); }

    // Listeners are held weakly: one that is gone is never called.
    void addContactListener(std::weak_ptr<DropContactListener> listener);

    // Cost figures of the last step, for tools and benchmarks.
    std::size_t lastPairCount() const { return m_lastPairs; }
    // Drops in play that the last step left out, asleep.
    std::size_t lastRestingCount() const { return m_resting.size(); }

    // physics::StepParticipant
    void step(physics::PhysicsWorld& world, float dt) override;
    void deliverContacts() override;
    void worldDestroyed() override { m_world = nullptr; }

private:
    void rebuildStore();
    int releaseAtOnce(int count);
    bool releaseOne(DropId drop, Vec2 offset, float travelled);
    Vec2 launchWorld() const;
    void advanceStream(float dt);
    void ageDrops(float dt);
    void refreshActive() const;
    void selectWorking(physics::PhysicsWorld& world, float dt);
    void takeOutOfWorld(Vec2 gravity);
    static float jitter(DropId drop, std::uint32_t salt);

    physics::PhysicsWorld* m_world = nullptr;
    WaterSettings m_settings;
    std::unique_ptr<WorkerPool> m_pool;  // made with the settings, kept until they change its size
    ParticleFluid m_fluid;
    DropCollision m_collision;
    DropSleep m_sleep;
    std::vector<std::uint32_t> m_working, m_resting, m_held;
    Vec2 m_lastGravity{0.0f, 0.0f};
    std::uint32_t m_solidsVersion = 0;

    std::vector<DropState> m_state;
    std::vector<float> m_age;
    std::vector<std::uint8_t> m_leftWorld;
    int m_leftWorldCount = 0;
    mutable std::vector<DropId> m_active;
    mutable bool m_activeDirty = true;

    int m_defaultDropCount = 0;
    Vec2 m_spawnerPosition;
    float m_spawnerAngle = 0.0f;
    Vec2 m_launchVelocity{0.0f, -2.0f};
    int m_streamLeft = 0;
    float m_streamClock = 0.0f;

    std::vector<DropTouch> m_pending, m_delivering;
    std::vector<std::weak_ptr<DropContactListener>> m_listeners;
    std::size_t m_lastPairs = 0;
};

}  // namespace Mivo::platform::water
