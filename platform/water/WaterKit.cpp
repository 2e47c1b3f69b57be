#include <mivo/platform/water/WaterKit.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform::water {
namespace {

// Every kit alive, oldest first; the newest is the scene's spawner.
std::vector<WaterKit*>& liveKits() {
    static std::vector<WaterKit*> kits;
    return kits;
}

// Counter-clockwise, in radians: (1, 0) turned by pi / 2 becomes (0, 1).
Vec2 rotate(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

// Refused settings fall back to the defaults. The store is set up before the kit joins the world,
// so that it is ready for the first step.
WaterKit::WaterKit(physics::PhysicsWorld& world, const WaterSettings& settings) : m_world(&world) {
    if (!configure(settings)) configure(WaterSettings{});
    world.addParticipant(this);
    liveKits().push_back(this);
}

WaterKit::~WaterKit() {
    if (m_world) m_world->removeParticipant(this);
    // A kit can go in any order: with A, B and C alive, losing B leaves C the instance, and losing
    // C then makes it A.
    std::erase(liveKits(), this);
}

WaterKit* WaterKit::instance() { return liveKits().empty() ? nullptr : liveKits().back(); }

bool WaterKit::configure(const WaterSettings& settings) {
    const auto faults = settings.faults();
    if (!faults.empty()) {
        for (const auto& fault : faults) log(LogLevel::Error, std::string(kTag) + " settings refused: " + fault);
        return false;
    }
    m_settings = settings;
    const int workers = settings.workerCount();
    if (!m_pool || m_pool->workers() != workers) {
        m_fluid.setPool(nullptr);
        m_collision.setPool(nullptr);
        m_pool = std::make_unique<WorkerPool>(workers);
    }
    m_fluid.setPool(m_pool.get());
    m_collision.setPool(m_pool.get());
    FluidParams params = settings.fluid;
    params.radius = settings.dropRadius;
    m_fluid.setParams(params);
    m_sleep.setSettings({m_fluid.interactionRadius(), params.sleepSpeed, m_sleep.settings().sleepSteps,
                         m_sleep.settings().wakeSpeed});
    const float area = std::numbers::pi_v<float> * settings.dropRadius * settings.dropRadius;
    m_collision.setSettings({settings.dropRadius, perSubstep(settings.surfaceFriction, std::max(1, params.substeps)),
                             settings.dropDensity * area});
    m_spawnerPosition = settings.spawnerPosition;
    m_spawnerAngle = settings.spawnerAngle;
    m_launchVelocity = settings.launchVelocity;
    rebuildStore();
    return true;
}

void WaterKit::rebuildStore() {
    const auto n = static_cast<std::size_t>(m_settings.storeSize);
    m_state.assign(n, DropState::Waiting);
    m_age.assign(n, 0.0f);
    m_leftWorld.assign(n, 0);
    m_leftWorldCount = 0;
    m_fluid.resize(n);
    m_sleep.resize(n);
    for (auto* v : {&m_working, &m_resting, &m_held}) v->reserve(n);
    m_collision.reserve(n);
    for (std::size_t i = 0; i < n; ++i) m_fluid.position(static_cast<DropId>(i)) = m_spawnerPosition;
    m_defaultDropCount = m_settings.storeSize;
    m_streamLeft = 0;
    m_streamClock = 0.0f;
    m_pending.clear();
    m_collision.clear();
    m_activeDirty = true;
}

void WaterKit::setDefaultDropCount(int count) { m_defaultDropCount = std::clamp(count, 0, storeSize()); }

void WaterKit::reset() {
    for (std::size_t i = 0; i < m_state.size(); ++i) {
        const auto drop = static_cast<DropId>(i);
        m_state[i] = DropState::Waiting;
        m_age[i] = 0.0f;
        m_fluid.position(drop) = m_spawnerPosition;
        m_fluid.velocity(drop) = {};
    }
    m_streamLeft = 0;
    m_streamClock = 0.0f;
    m_spawnerAngle = 0.0f;
    m_launchVelocity = {0.0f, -2.0f};
    m_defaultDropCount = storeSize();
    std::fill(m_leftWorld.begin(), m_leftWorld.end(), std::uint8_t{0});
    m_leftWorldCount = 0;
    m_pending.clear();
    m_collision.clear();
    m_sleep.wakeAll();
    m_activeDirty = true;
}

Vec2 WaterKit::launchWorld() const { return rotate(m_launchVelocity, m_spawnerAngle); }

// A hash of drop and salt scaled to -1 to 1 (low bits 0 give -1, 65535 gives 1). The same inputs
// give the same offset, so releases repeat exactly; different salts keep the two axes independent.
float WaterKit::jitter(DropId drop, std::uint32_t salt) {
    std::uint32_t h = drop * 2654435761u ^ (salt * 40503u + 0x9E3779B9u);
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.0f;
}

int WaterKit::fullRelease() { return releaseAtOnce(m_defaultDropCount); }

// The drops leave as one block, packed as water packs, its front at the spawner and the
// rest stacked behind it, against the launch direction. A little fixed jitter keeps the
// packing from being a perfect lattice (which would stand like a solid).
int WaterKit::releaseAtOnce(int count) {
    // Waiting drops are taken lowest id first; if fewer than count are left, those go, and a count
    // of zero or less releases none.
    std::vector<DropId> drops;
    for (std::size_t i = 0; i < m_state.size() && static_cast<int>(drops.size()) < count; ++i)
        if (m_state[i] == DropState::Waiting) drops.push_back(static_cast<DropId>(i));
    if (drops.empty()) return 0;

    const float r = m_settings.dropRadius;
    const float s = m_settings.fluid.spacing * r;
    // Rows of a triangular packing lie sqrt(3) / 2 of the spacing apart: radius 0.08 and spacing 2
    // give s = 0.16 and rows about 0.139 apart.
    const float rowStep = s * std::sqrt(3.0f) * 0.5f;
    const Vec2 launch = launchWorld();
    const float speed = launch.length();
    // Without a launch speed there is no direction to reverse, so the block stacks along the
    // spawner's own up axis.
    const Vec2 back = speed > 1e-6f ? launch * (-1.0f / speed) : rotate({0.0f, 1.0f}, m_spawnerAngle);
    const Vec2 across{back.y, -back.x};
    if (m_world) m_collision.prepare(m_world->box2d());
    const auto n = static_cast<int>(drops.size());
    // With no width set the block comes out roughly square: 100 drops give ceil(sqrt(86.6)) = 10
    // columns, about 1.6 wide and 1.4 deep at s = 0.16.
    int columns = m_settings.releaseWidth > 0.0f ? static_cast<int>(m_settings.releaseWidth / s)
                                                 : static_cast<int>(std::ceil(std::sqrt(0.866f * static_cast<float>(n))));
    columns = std::clamp(columns, 1, n);
    for (int i = 0; i < n; ++i) {
        const int row = i / columns, col = i % columns;
        // Columns are centred on the spawner and odd rows shift by half a spacing: three columns
        // sit at -1, 0 and 1 times s, then at -0.5, 0.5 and 1.5.
        const float u = (static_cast<float>(col) - 0.5f * static_cast<float>(columns - 1) + (row % 2 ? 0.5f : 0.0f)) * s +
                        0.05f * s * jitter(drops[static_cast<std::size_t>(i)], 1);
        const float v = static_cast<float>(row) * rowStep + 0.05f * s * jitter(drops[static_cast<std::size_t>(i)], 2);
        releaseOne(drops[static_cast<std::size_t>(i)], across * u + back * v, 0.0f);
    }
    return n;
}

// Here travelled is a time in seconds: the drop starts where free flight would have carried it by
// then. Launched at (0, -2) under gravity (0, -10), 0.01 s puts it 0.0205 lower at speed 2.1. Its
// age starts at the same value.
bool WaterKit::releaseOne(DropId drop, Vec2 offset, float travelled) {
    if (m_state[drop] != DropState::Waiting) return false;
    const Vec2 launch = launchWorld();
    const Vec2 g = m_world ? m_world->gravity() * m_settings.gravityScale : Vec2{};
    m_fluid.position(drop) = m_spawnerPosition + offset + launch * travelled + g * (0.5f * travelled * travelled);
    m_fluid.velocity(drop) = launch + g * travelled;
    m_sleep.wake(drop);
    m_state[drop] = DropState::Flowing;
    m_age[drop] = travelled;
    m_activeDirty = true;
    return true;
}

// Releases the first drop now and leaves the rest to advanceStream, so the result counts what left
// at once, not the whole stream. With no delay the drops leave together as a block.
int WaterKit::streamRelease(int count) {
    if (count <= 0) return 0;
    if (m_settings.streamDelay <= 0.0f) {
        m_streamLeft = 0;
        return releaseAtOnce(count);
    }
    // A new stream takes the place of one still running.
    m_streamLeft = count;
    m_streamClock = 0.0f;
    const auto first = std::find(m_state.begin(), m_state.end(), DropState::Waiting);
    if (first == m_state.end()) {
        m_streamLeft = 0;
        return 0;
    }
    if (m_world) m_collision.prepare(m_world->box2d());
    const Vec2 across = rotate({1.0f, 0.0f}, m_spawnerAngle);
    const auto drop = static_cast<DropId>(first - m_state.begin());
    releaseOne(drop, across * (0.05f * m_settings.dropRadius * jitter(drop, 3)), 0.0f);
    --m_streamLeft;
    return 1;
}

void WaterKit::advanceStream(float dt) {
    if (m_streamLeft <= 0) return;
    const float delay = m_settings.streamDelay;
    const Vec2 across = rotate({1.0f, 0.0f}, m_spawnerAngle);
    m_streamClock += dt;
    // The search can resume where it stopped, because no drop goes back to waiting inside the
    // loop.
    std::size_t next = 0;
    // One step can owe several drops. With a delay of 0.004 and dt 0.01 from a zero clock, two
    // leave with 0.006 and 0.002 s of flight, and 0.002 carries over. A stream only starts with a
    // positive delay, so the loop ends.
    while (m_streamLeft > 0 && m_streamClock >= delay) {
        m_streamClock -= delay;
        while (next < m_state.size() && m_state[next] != DropState::Waiting) ++next;
        // The stream ends when the store has nothing left to give.
        if (next == m_state.size()) {
            m_streamLeft = 0;
            break;
        }
        const auto drop = static_cast<DropId>(next);
        releaseOne(drop, across * (0.05f * m_settings.dropRadius * jitter(drop, 3)), m_streamClock);
        --m_streamLeft;
    }
}

void WaterKit::ageDrops(float dt) {
    const float lifetime = m_settings.lifetime;
    for (DropId drop : m_active) {
        m_age[drop] += dt;
        if (lifetime > 0.0f && m_age[drop] >= lifetime) {
            // Neighbours may have been resting on this drop, so they are woken around its old
            // position, before it moves to the spawner.
            m_sleep.wakeNear(m_fluid.position(drop));
            m_sleep.wake(drop);
            m_state[drop] = DropState::Waiting;
            m_age[drop] = 0.0f;
            m_fluid.position(drop) = m_spawnerPosition;
            m_fluid.velocity(drop) = {};
            m_collision.forget(drop);
            m_activeDirty = true;
        }
    }
}

// Const because readers call it too; the list is a cache, in ascending id order.
void WaterKit::refreshActive() const {
    if (!m_activeDirty) return;
    m_active.clear();
    for (std::size_t i = 0; i < m_state.size(); ++i)
        if (m_state[i] == DropState::Flowing) m_active.push_back(static_cast<DropId>(i));
    m_activeDirty = false;
}

void WaterKit::step(physics::PhysicsWorld& world, float dt) {
    refreshActive();
    // The last step moved water enough for the workers: this one likely does too, and they
    // wake while its working set is chosen. (Settled water, asleep, leaves them asleep.)
    if (m_pool && m_pool->threadsFor(m_working.size()) > 1) m_pool->rouse();
    selectWorking(world, dt);
    const int substeps = std::max(1, m_settings.fluid.substeps);
    const float h = dt / static_cast<float>(substeps);
    for (int sub = 0; sub < substeps; ++sub) {
        m_fluid.begin(m_working, world.gravity() * m_settings.gravityScale, h);
        m_fluid.relax();
        m_collision.collide(world.box2d(), m_fluid, h, m_held);
        m_fluid.finish(h, sub == substeps - 1);
        const auto& begins = m_collision.begins();
        m_pending.insert(m_pending.end(), begins.begin(), begins.end());
    }
    m_lastPairs = m_fluid.pairCount();
    m_sleep.settle(m_fluid.slots(), m_fluid.pairRuns(), m_fluid.pairPartners(), m_fluid.fixedFlags(), m_fluid.positions(),
                   m_fluid.velocities());
    // m_active stays as it was through the step; expiring drops leave it afterwards.
    ageDrops(dt);
    takeOutOfWorld(world.gravity() * m_settings.gravityScale);
    // The stream's drops whose time came within this step leave now, where they would be
    // at its end: the next step moves them on from there, as it does every other drop.
    advanceStream(dt);
}

// The drops the step moves, and the sleepers beside them that hold them; the other
// sleepers sit the step out, keeping their touches.
void WaterKit::selectWorking(physics::PhysicsWorld& world, float dt) {
    DropSleep::Settings sleep = m_sleep.settings();
    // Sleep time in whole world steps, at least one: 0.5 s at 60 steps per second is 30.
    const int steps = std::max(1, static_cast<int>(std::lround(m_settings.fluid.sleepTime / std::max(dt, 1e-6f))));
    if (steps != sleep.sleepSteps) {
        sleep.sleepSteps = steps;
        m_sleep.setSettings(sleep);
    }
    // Water rests on what lies still under it: new solids, or gravity turned, wake it all.
    // The colliders as they stand after the world's step: what moved in it, and where to.
    m_collision.prepare(world.box2d());
    const Vec2 gravity = world.gravity() * m_settings.gravityScale;
    if (gravity.x != m_lastGravity.x || gravity.y != m_lastGravity.y || m_collision.solidsVersion() != m_solidsVersion)
        m_sleep.wakeAll();
    m_lastGravity = gravity;
    m_solidsVersion = m_collision.solidsVersion();
    // Boxes of moving colliders grow by two drop radii, so drops lying right beside them wake as
    // well.
    const float margin = 2.0f * m_settings.dropRadius;
    m_collision.forEachMovingBox([this, margin](float x0, float y0, float x1, float y1) {
        m_sleep.wakeIn(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
    });
    m_sleep.select(m_active, m_fluid.positions(), m_fluid.velocities(), dt, m_working, m_resting);
    // Set for every working drop each step, so one that has woken since is free to move again.
    for (const std::uint32_t s : m_working) m_fluid.setFixed(s, m_sleep.asleep(s));
    m_held.clear();
    for (const std::uint32_t s : m_resting)
        if (m_collision.touchingAny(s)) m_held.push_back(s);
}

// The drops this step moved that are out of the world leave play where they are. They wake
// nothing on their way out: what lies near them is out of the world too.
void WaterKit::takeOutOfWorld(Vec2 gravity) {
    const bool bounded = m_settings.hasWorldBounds();
    const Vec2 lo = m_settings.worldMin, hi = m_settings.worldMax;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    const float g = gravity.length();
    const bool below = g > 0.0f && m_collision.fixtureBounds(minX, minY, maxX, maxY);
    if (!bounded && !below) return;
    const Vec2 down = below ? gravity * (1.0f / g) : Vec2{};
    // The deepest any collider reaches along gravity: the corner of their box farthest down.
    const float deepest = (down.x > 0.0f ? maxX : minX) * down.x + (down.y > 0.0f ? maxY : minY) * down.y;
    const float limit = deepest + kOutOfWorldMargin;
    for (const std::uint32_t s : m_working) {
        if (m_state[s] != DropState::Flowing || m_sleep.asleep(s)) continue;
        const Vec2 p = m_fluid.position(s);
        const Vec2 v = m_fluid.velocity(s);
        const bool beyond = bounded && !(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y);
        const bool fallen = below && p.x * down.x + p.y * down.y > limit && v.x * down.x + v.y * down.y >= 0.0f;
        if (!beyond && !fallen) continue;
        m_state[s] = DropState::Inactive;
        m_fluid.velocity(s) = {};
        m_sleep.wake(s);
        m_collision.forget(s);
        m_leftWorld[s] = 1;
        ++m_leftWorldCount;
        m_activeDirty = true;
    }
}

void WaterKit::deliverContacts() {
    // The two lists trade places (no allocation from step to step); callbacks may add to or
    // clear the pending one.
    m_delivering.clear();
    m_delivering.swap(m_pending);
    std::erase_if(m_listeners, [](const auto& l) { return l.expired(); });
    for (const DropTouch& touch : m_delivering) {
        // Indexed, with the size read afresh, because a callback may add a listener and reallocate
        // the vector; the newcomer then gets the current touch too.
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            // A drop taken out of play, or a collider destroyed, by an earlier callback
            // touches nothing any more.
            if (!isActive(touch.drop) || !m_world || !m_world->hasCollider(touch.collider)) break;
            if (auto listener = m_listeners[i].lock()) listener->onDropContactBegin(touch.drop, touch.collider);
        }
    }
}

// The kit does not keep a listener alive, and one added twice is called twice.
void WaterKit::addContactListener(std::weak_ptr<DropContactListener> listener) {
    m_listeners.push_back(std::move(listener));
}

DropState WaterKit::state(DropId drop) const {
    return drop < m_state.size() ? m_state[drop] : DropState::Waiting;
}

void WaterKit::setActive(DropId drop, bool active) {
    if (drop >= m_state.size()) return;
    DropState& s = m_state[drop];
    if (!active && s == DropState::Flowing) {
        s = DropState::Inactive;
        m_sleep.wakeNear(m_fluid.position(drop));
        m_sleep.wake(drop);
        m_fluid.velocity(drop) = {};
        m_collision.forget(drop);
        m_activeDirty = true;
    } else if (active && s == DropState::Inactive && !leftWorld(drop)) {
        s = DropState::Flowing;
        m_sleep.wake(drop);
        m_fluid.velocity(drop) = {};
        m_activeDirty = true;
    }
}

Vec2 WaterKit::position(DropId drop) const { return drop < m_state.size() ? m_fluid.position(drop) : Vec2{}; }
Vec2 WaterKit::velocity(DropId drop) const { return drop < m_state.size() ? m_fluid.velocity(drop) : Vec2{}; }
float WaterKit::age(DropId drop) const { return drop < m_state.size() ? m_age[drop] : 0.0f; }

// The span views the cached list, so fetch it again after drops are released, expire or are
// switched.
std::span<const DropId> WaterKit::activeDrops() const {
    refreshActive();
    return m_active;
}

int WaterKit::countIn(DropState state) const {
    return static_cast<int>(std::count(m_state.begin(), m_state.end(), state));
}

}  // namespace Mivo::platform::water
