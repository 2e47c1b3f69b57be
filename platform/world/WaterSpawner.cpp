/*
 * Runs a store of water drops in the shared physics world and mirrors them as scene objects. awake
 * builds the kit and one object per drop, with the drop's id as its index in m_drops, and the
 * later lookups rely on that. Before a step the spawner's position and the objects' active states
 * go into the kit; after it the positions of the active drops come back out. Touches arrive
 * through TouchRelay and go on to PhysicsSystem::contactBegan. Until awake has made the kit, and
 * after onDestroy has dropped it, the operations do nothing.
 */
#include <mivo/platform/world/WaterSpawner.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/world/Angles.h>
#include <mivo/platform/world/DropCollider.h>
#include <mivo/platform/world/WaterDrop.h>

namespace Mivo::platform::world {
namespace {

// Every spawner alive, oldest first.
std::vector<scene::Handle<WaterSpawner>>& liveSpawners() {
    static std::vector<scene::Handle<WaterSpawner>> spawners;
    return spawners;
}

water::Rgba toRgba(scene::Color c) { return {c.r, c.g, c.b, c.a}; }
scene::Color toColor(water::Rgba c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Holds the spawner by plain reference, so it must not be called once the spawner is gone;
// onDestroy drops the kit it listens to first, then the relay.
class WaterSpawner::TouchRelay final : public water::DropContactListener {
public:
    explicit TouchRelay(WaterSpawner& spawner) : m_spawner(spawner) {}
    void onDropContactBegin(water::DropId drop, physics::ColliderId collider) override { m_spawner.onTouch(drop, collider); }

private:
    WaterSpawner& m_spawner;
};

WaterSpawner* WaterSpawner::instance() {
    auto& all = liveSpawners();
    // Dead handles are removed here and nowhere else, so the last one left is the living spawner
    // that awoke most recently.
    std::erase_if(all, [](const auto& h) { return !h.alive(); });
    return all.empty() ? nullptr : all.back().get();
}

void WaterSpawner::configure(scene::ComponentSettings& s) {
    // Edited on a copy that starts from the current settings, so a missing key keeps its value and
    // faults() judges the finished set as a whole.
    water::WaterSettings w = m_settings;
    w.storeSize = s.integer("storeSize", w.storeSize);
    w.dropRadius = s.number("dropRadius", w.dropRadius);
    w.lifetime = s.number("lifetime", w.lifetime);
    w.streamDelay = s.number("streamDelay", w.streamDelay);
    const scene::Vec2 launch = s.vec2("launchVelocity", {w.launchVelocity.x, w.launchVelocity.y});
    w.launchVelocity = {launch.x, launch.y};
    w.spawnerAngle = s.number("spawnerAngle", w.spawnerAngle / kRadiansPerDegree) * kRadiansPerDegree;
    w.releaseWidth = s.number("releaseWidth", w.releaseWidth);
    w.gravityScale = s.number("gravityScale", w.gravityScale);
    w.surfaceFriction = s.number("surfaceFriction", w.surfaceFriction);
    w.dropDensity = s.number("dropDensity", w.dropDensity);
    const scene::Vec2 worldMin = s.vec2("worldMin", {w.worldMin.x, w.worldMin.y});
    const scene::Vec2 worldMax = s.vec2("worldMax", {w.worldMax.x, w.worldMax.y});
    w.worldMin = {worldMin.x, worldMin.y};
    w.worldMax = {worldMax.x, worldMax.y};
    if (s.has("worldMin") != s.has("worldMax")) s.error("worldMin and worldMax: give both or neither");
    else if (s.has("worldMin") && !w.hasWorldBounds()) s.error("worldMax must lie above and right of worldMin");
    // A scene keeps its store small enough to play: every drop is an object too.
    if (w.storeSize > 5000) s.error("storeSize: at most 5000 drops");
    for (const auto& fault : w.faults()) s.error(fault);
    m_settings = w;

    water::WaterLook look = m_surface.look();
    look.body = toRgba(s.color("color", toColor(look.body)));
    look.surface = toRgba(s.color("surfaceColor", toColor(look.surface)));
    look.rim = toRgba(s.color("rimColor", toColor(look.rim)));
    m_surface.setLook(look);
    m_order = s.number("order", m_order);
    if (engine() != nullptr && engine()->findSystem<PhysicsSystem>() == nullptr)
        s.error("the engine has no physics system");
}

void WaterSpawner::awake() {
    m_system = engine()->findSystem<PhysicsSystem>();
    if (m_system == nullptr) return;
    // The position goes into a copy, so m_settings does not take it on; beforeStep sends the kit
    // the current position from then on.
    water::WaterSettings settings = m_settings;
    const scene::Vec3 at = object()->position();
    settings.spawnerPosition = {at.x, at.y};
    // This acquire is paired with the release in onDestroy, which is skipped when no physics
    // system was found.
    m_kit = std::make_unique<water::WaterKit>(m_system->acquire(), settings);
    m_relay = std::make_shared<TouchRelay>(*this);
    m_kit->addContactListener(m_relay);
    m_system->join(*this, *this);
    liveSpawners().push_back(handleAs<WaterSpawner>());

    const float radius = m_settings.dropRadius;
    m_drops.reserve(static_cast<std::size_t>(m_kit->storeSize()));
    // Runs in id order, so that object i lands at m_drops[i]. An object removed later leaves a
    // dead handle in its place, and the others do not shift.
    for (int i = 0; i < m_kit->storeSize(); ++i) {
        scene::SceneObject& drop = engine()->createObject("Drop" + std::to_string(i), object());
        drop.setPosition(at);
        drop.addComponent<WaterDrop>(*this, static_cast<water::DropId>(i));
        drop.addComponent<DropCollider>(radius);
        m_drops.push_back(drop.handle());
    }
}

void WaterSpawner::onDestroy() {
    // The kit works in the acquired world, so it has to go before the release.
    m_kit.reset();
    m_relay.reset();
    m_drops.clear();
    if (m_system != nullptr) m_system->release();
    m_system = nullptr;
}

scene::SceneObject* WaterSpawner::dropObject(water::DropId drop) const {
    return drop < m_drops.size() ? m_drops[drop].get() : nullptr;
}

void WaterSpawner::reset() {
    if (!m_kit) return;
    m_kit->reset();
    const scene::Vec3 at = object()->position();
    // The objects must become active again along with the kit: a drop released with its object
    // still inactive would be taken out of play by the next syncDrop. Removed objects are passed
    // over and not made again.
    for (const auto& h : m_drops) {
        if (scene::SceneObject* o = h.get()) {
            o->setActive(true);
            o->setPosition(at);
        }
    }
}

int WaterSpawner::fullRelease() { return m_kit ? m_kit->fullRelease() : 0; }

int WaterSpawner::streamRelease(int count) { return m_kit ? m_kit->streamRelease(count) : 0; }

int WaterSpawner::defaultDropCount() const { return m_kit ? m_kit->defaultDropCount() : 0; }

void WaterSpawner::setDefaultDropCount(int count) {
    if (m_kit) m_kit->setDefaultDropCount(count);
}

void WaterSpawner::syncDrop(water::DropId drop) {
    if (!m_kit || drop >= m_drops.size()) return;
    const scene::SceneObject* o = m_drops[drop].get();
    const bool inPlay = o != nullptr && o->activeInHierarchy();
    // Only a mismatch is acted on: a flowing drop whose object is gone or inactive, or an inactive
    // drop whose object is active. A drop in another state is left alone.
    const water::DropState state = m_kit->state(drop);
    if (!inPlay && state == water::DropState::Flowing) m_kit->setActive(drop, false);
    if (inPlay && state == water::DropState::Inactive) m_kit->setActive(drop, true);
}

void WaterSpawner::syncActivity() {
    if (!m_kit) return;
    for (std::size_t i = 0; i < m_drops.size(); ++i) syncDrop(static_cast<water::DropId>(i));
}

void WaterSpawner::beforeStep(PhysicsSystem&) {
    if (!m_kit) return;
    const scene::Vec3 at = object()->position();
    m_kit->setSpawnerPosition({at.x, at.y});
    syncActivity();
}

void WaterSpawner::afterStep(PhysicsSystem&) {
    if (!m_kit) return;
    for (water::DropId drop : m_kit->activeDrops()) {
        if (scene::SceneObject* o = m_drops[drop].get()) {
            const physics::Vec2 p = m_kit->position(drop);
            o->setPosition(scene::Vec2{p.x, p.y});
        }
    }
}

void WaterSpawner::onTouch(water::DropId drop, physics::ColliderId collider) {
    if (m_system == nullptr || drop >= m_drops.size()) return;
    scene::SceneObject* d = m_drops[drop].get();
    scene::SceneObject* other = m_system->objectOf(collider);
    // A collider with no registered object, or a drop whose object was removed, ends the contact
    // here.
    if (d == nullptr || other == nullptr) return;
    // Where the drop is now, for whoever receives the contact.
    const physics::Vec2 p = m_kit->position(drop);
    d->setPosition(scene::Vec2{p.x, p.y});
    // Receivers may remove either object, so nothing here uses them after this call.
    m_system->contactBegan(*d, *other);
}

void WaterSpawner::draw(scene::DrawContext& context) {
    if (!m_kit || m_kit->activeDrops().empty() || context.screenWidth <= 0 || context.screenHeight <= 0) return;
    // Half the screen in world units: 1280 by 720 pixels at 40 pixels per unit reach 16 units to
    // each side of the camera's centre and 9 up and down. The water is thus rendered at the
    // screen's own resolution.
    const float ppu = context.camera.pixelsPerUnit(context.screenHeight);
    const float halfW = static_cast<float>(context.screenWidth) * 0.5f / ppu;
    const float halfH = static_cast<float>(context.screenHeight) * 0.5f / ppu;
    water::WaterView view;
    view.worldMin = {context.camera.center.x - halfW, context.camera.center.y - halfH};
    view.worldMax = {context.camera.center.x + halfW, context.camera.center.y + halfH};
    view.width = context.screenWidth;
    view.height = context.screenHeight;
    const water::RgbaImage& layer = m_surface.render(*m_kit, view);
    // Only the bands the water covers are handed over: the blit is the cost.
    for (const water::WaterSurface::Span& span : m_surface.spans()) {
        // Pixels are four bytes and rows lie one pitch apart: with a pitch of 5120, x0 = 20 and y0
        // = 10 start at byte 51280. x1 and y1 are exclusive, so x0 = 20 with x1 = 30 is ten pixels
        // wide. The full pitch is passed on because the span is a window into the wider layer.
        const std::uint8_t* first = layer.data() + static_cast<std::size_t>(span.y0) * static_cast<std::size_t>(layer.pitch()) +
                                    static_cast<std::size_t>(span.x0) * 4;
        context.canvas.drawImage({first, span.x1 - span.x0, span.y1 - span.y0, layer.pitch()},
                                 {static_cast<float>(span.x0), static_cast<float>(span.y0), static_cast<float>(span.x1 - span.x0),
                                  static_cast<float>(span.y1 - span.y0)});
    }
}

}  // namespace Mivo::platform::world
