#pragma once

#include <memory>
#include <vector>

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/water/WaterSurface.h>
#include <mivo/platform/world/PhysicsSystem.h>

namespace Mivo::platform::world {

// The water of a scene: the WaterKit (a fixed store of drops, released from this spawner at
// its object's position), its drops as scene objects, and its drawing as one body of water
// in the world pass.
//
// Every drop of the store is a child object ("Drop0", "Drop1", ...) with a WaterDrop (its
// 2D body) and a DropCollider. A touch that begins between a drop and a collider reaches
// both objects' components as a 2D contact, through the engine's dispatch. A drop whose
// object is made inactive (or removed) leaves play at once: it stops moving, colliding and
// being drawn, and no release lets it go again before the next reset. Its object follows
// the drop while it flows.
//
// Settings: "storeSize" (default 200), "dropRadius" (0.08), "lifetime" (seconds, 0 for
// ever), "streamDelay" (seconds between the drops of a stream), "launchVelocity" ([x, y],
// default [0, -2]), "spawnerAngle" (degrees), "releaseWidth" (0: a block as wide as tall),
// "gravityScale", "surfaceFriction", "dropDensity", "worldMin" and "worldMax" (the world's
// bounds, [x, y] each: a drop beyond them leaves play; none by default), and the look: "color" (deep water),
// "surfaceColor", "rimColor", "order" (draw order in the world pass).
class WaterSpawner : public scene::Component, public PhysicsSystem::Member {
public:
    // The scene's spawner: the newest one still alive (null when none).
    static WaterSpawner* instance();

    void configure(scene::ComponentSettings& settings) override;
    void awake() override;
    void onDestroy() override;
    scene::DrawPass drawPass() const override { return scene::DrawPass::World; }
    float drawOrder() const override { return m_order; }
    void draw(scene::DrawContext& context) override;

    // The kit's operations, with the drops' objects kept in step: a reset also makes every
    // drop's object active again. Null kit (not awake yet, or gone): nothing happens.
    void reset();
    int fullRelease();
    int streamRelease(int count);
    int defaultDropCount() const;
    void setDefaultDropCount(int count);
    // Operations scene files call.
    void Reset() { reset(); }
    void FullRelease() { fullRelease(); }
    void StreamRelease(int count) { streamRelease(count); }

    water::WaterKit* kit() { return m_kit.get(); }
    const water::WaterKit* kit() const { return m_kit.get(); }
    const water::WaterSettings& settings() const { return m_settings; }
    water::WaterSurface& surface() { return m_surface; }
    // A drop's object (null when it was removed).
    scene::SceneObject* dropObject(water::DropId drop) const;

    // Takes a drop out of play when the game made its object inactive (or removed it), and
    // back in when it made it active again.
    void syncDrop(water::DropId drop);

    // PhysicsSystem::Member
    void beforeStep(PhysicsSystem&) override;
    void afterStep(PhysicsSystem&) override;
    void syncActivity() override;

private:
    class TouchRelay;
    void onTouch(water::DropId drop, physics::ColliderId collider);

    water::WaterSettings m_settings;
    water::WaterSurface m_surface;
    float m_order = 0;
    std::unique_ptr<water::WaterKit> m_kit;
    std::shared_ptr<TouchRelay> m_relay;
    PhysicsSystem* m_system = nullptr;
    std::vector<scene::ObjectHandle> m_drops;
};

}  // namespace Mivo::platform::world
