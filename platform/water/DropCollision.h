#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <span>
#include <vector>

#include <mivo/platform/physics/PhysicsTypes.h>
#include <mivo/platform/water/WorkerPool.h>

namespace Mivo::platform::water {

class ParticleFluid;

// A drop that began touching a collider in this step.
struct DropTouch {
    std::uint32_t drop = 0;
    physics::ColliderId collider = physics::kNoCollider;
    bool operator==(const DropTouch&) const = default;
};

// Keeps the drops out of the Box2D fixtures and tells which colliders each drop touches.
//
// Each drop's motion in the step is swept against every fixture near it, in the fixture's
// own frame at the start and at the end of the step, so a fast drop cannot pass through a
// thin platform and a turning platform sweeps the drops on it along instead of through
// them. A drop that hits slides on along the surface (up to three hits a step), losing a
// little of its tangential motion. Sensors are only tested for overlap.
//
// Touches have some hysteresis: a touch begins within a hair of the surface and ends only
// once the drop has moved clearly away, so a drop jiggling on a collider raises one begin.
//
// The broad phase draws the fixtures, grown by the reach of a drop, into grids of cells,
// one bit per fixture (along its outline, not its bounding box: a long tilted platform
// covers little of its box). The fixtures of static bodies keep their grid from step to
// step until one of them changes; the others are drawn anew each step. A drop reads the
// bits of the cell it starts in (a fast one those of the cells its step covers), and a
// bound on the distance in the fixture's own frame drops the fixtures it cannot reach in
// this step. So a drop far from every surface costs a cell lookup. Nothing is allocated
// once the buffers have grown.
class DropCollision {
public:
    // A hit leaves the drop this far outside the surface, so the next sweep starts outside.
    static constexpr float kBackOff = 1e-4f;

    struct Settings {
        float radius = 0.08f;
        float surfaceFriction = 0.02f;  // share of the tangential motion lost per hit
        float dropMass = 0.02f;         // the push a drop gives a dynamic body
    };

    void setSettings(const Settings& settings) { m_settings = settings; }
    // Workers for the scan of the drops (null: in place); the pool outlives its use here.
    void setPool(WorkerPool* pool) { m_pool = pool; }
    // Makes room for a store of that many drops, so that no step allocates.
    void reserve(std::size_t drops);
    // Forgets every touch and every remembered fixture position (after a reset of the drops).
    void clear();
    // Forgets the drop's touches (it left play): touching again is a new touch.
    void forget(std::uint32_t drop);

    // Draws what the drops will collide with now, before the first of them flows, so the
    // first step after a release costs what the others do.
    void prepare(b2World& world);

    // Moves the fluid's working set out of the fixtures and records the touches; call it
    // between ParticleFluid::relax and ParticleFluid::finish.
    // `held` drops sit out the step where they are: they keep the touches they had.
    void collide(b2World& world, ParticleFluid& fluid, float dt, std::span<const std::uint32_t> held = {});

    // The touches that began in the last `collide`, ordered by drop, then collider.
    const std::vector<DropTouch>& begins() const { return m_begins; }
    // Whether the drop touched the collider at the end of the last step.
    bool touching(std::uint32_t drop, physics::ColliderId collider) const;
    bool touchingAny(std::uint32_t drop) const { return drop < m_runNow.size() && m_runNow[drop].count > 0; }
    // Counts up each time the colliders change (one added or removed, a resting one moved).
    std::uint32_t solidsVersion() const { return m_solidsVersion; }
    // The box around every collider as the water last saw it (what moved, with its motion);
    // false when there is none.
    bool fixtureBounds(float& minX, float& minY, float& maxX, float& maxY) const;
    // Calls f(minX, minY, maxX, maxY) with the box each moving collider swept in the last step.
    template <class F>
    void forEachMovingBox(F&& f) const {
        for (std::size_t i = m_staticCount; i < m_proxies.size(); ++i) {
            const Proxy& p = m_proxies[i];
            if (p.moving) f(p.minX - p.radius, p.minY - p.radius, p.maxX + p.radius, p.maxY + p.radius);
        }
    }

private:
    struct Proxy {
        enum class Kind : std::uint8_t { Circle, Polygon, Edge };
        physics::ColliderId collider = physics::kNoCollider;
        b2Body* body = nullptr;
        Kind kind = Kind::Circle;
        bool sensor = false;
        bool moving = false;
        bool dynamic = false;
        float radius = 0.0f;  // the shape's own radius (a circle's, or the polygon skin)
        int count = 0;
        b2Vec2 v[b2_maxPolygonVertices];
        b2Vec2 n[b2_maxPolygonVertices];
        b2Transform t0, t1;
        b2Vec2 pos0, pos1;
        float angle0 = 0.0f, angle1 = 0.0f;
        float turn = 0.0f, shift = 0.0f;  // how far the body turns and moves in the step
        float extent = 0.0f;              // the farthest point of the shape from the body's origin
        float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
        b2Vec2 reaction{0.0f, 0.0f};
        b2Vec2 reactionPoint{0.0f, 0.0f};
        float reactionWeight = 0.0f;
    };
    struct Hit {
        float t = 2.0f;
        b2Vec2 normal{0.0f, 1.0f};
    };
    struct BodyPose {
        physics::BodyId body = physics::kNoBody;
        b2Vec2 position;
        float angle = 0.0f;
        bool operator<(const BodyPose& o) const { return body < o.body; }
    };

    // Gathers the proxies of the world's fixtures; `remember` keeps the bodies' poses as the
    // start of the next step's motion.
    void gatherProxies(b2World& world, bool remember);
    void updateStaticGrids();
    void addProxy(b2Fixture& fixture, const b2Shape& shape, int child, const BodyPose& before, const BodyPose& now);
    // Proxies drawn into a grid of cells, a bit each: m_proxies[first .. first + count).
    struct Raster {
        float x = 0.0f, y = 0.0f, cell = 1.0f, invCell = 1.0f;
        float colsLimit = 0.0f, rowsLimit = 0.0f;  // cols and rows, as floats
        float step = 0.0f;  // the longest step per axis with which a drop reads only its own cell
        std::uint32_t cols = 0, rows = 0, words = 0;
        std::uint32_t first = 0, count = 0;
        bool everywhere = false;  // every proxy is a candidate for every drop
        std::vector<std::uint64_t> bits;
        std::vector<std::uint64_t> occupied;  // a bit per cell: whether it holds any proxy
        bool holds(std::uint32_t index) const { return bit(occupied.data(), index); }
        // Bit `index` of a bit per cell (`occupied` or a raw pointer to it).
        static bool bit(const std::uint64_t* perCell, std::uint32_t index) {
            return ((perCell[index / 64] >> (index % 64)) & 1) != 0;
        }
    };
    // What identifies a static proxy's place: while these stay the same, so does its grid.
    struct StaticKey {
        physics::ColliderId collider = physics::kNoCollider;
        b2Vec2 position{0.0f, 0.0f};
        float angle = 0.0f;
        bool sensor = false;
        bool operator==(const StaticKey& o) const {
            return collider == o.collider && position == o.position && angle == o.angle && sensor == o.sensor;
        }
    };

    // floor(v) clamped to [0, last]; NaN counts as 0.
    static std::uint32_t clampedCell(float v, std::uint32_t last) {
        if (!(v > 0.0f)) return 0;
        return v < static_cast<float>(last) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(v)) : last;
    }
    // How far beyond a shape's skin a drop can hit or touch it: its radius and the touch's
    // end, and a hair for the back-offs.
    float reach() const { return 1.5f * m_settings.radius + 4.0f * kBackOff; }
    // The longest step per axis with which a drop looks only at the cell it starts in.
    float slowStep() const { return 0.75f * m_settings.radius; }
    // The same for the coarse grid of the static proxies, which fast drops read.
    float fastStep() const { return 4.0f * m_settings.radius; }
    void drawRaster(Raster& raster, std::uint32_t first, std::uint32_t count, float cell, float step);
    void findNear(ParticleFluid& fluid);
    void drawProxy(Raster& raster, std::uint32_t index);
    // Where the bits of a's cell start, or kNoCell when a lies outside the grid or its cell
    // holds no proxy.
    std::uint32_t cellIndex(const Raster& raster, b2Vec2 a) const;
    bool cellHasAny(const Raster& raster, b2Vec2 a) const {
        if (raster.everywhere) return true;
        const float cx = (a.x - raster.x) * raster.invCell, cy = (a.y - raster.y) * raster.invCell;
        // Outside the grid (or not a number) is far from every proxy drawn in it.
        if (!(cx >= 0.0f && cy >= 0.0f && cx < raster.colsLimit && cy < raster.rowsLimit)) return false;
        const auto col = static_cast<std::uint32_t>(static_cast<std::int32_t>(cx));
        const auto row = static_cast<std::uint32_t>(static_cast<std::int32_t>(cy));
        return raster.holds(row * raster.cols + col);
    }
    // Adds the proxies of the raster that the drop going from a to b may reach to m_cand.
    void collect(const Raster& raster, b2Vec2 a, b2Vec2 b, float step);
    void collectBits(const Raster& raster, const std::uint64_t* bits, b2Vec2 a, float length);
    // Whether the drop starting at a may reach the proxy in a step of the given length; for a
    // resting proxy `local` is then a in its frame.
    bool mayReach(const Proxy& p, b2Vec2 a, float length, b2Vec2& local) const;
    // A lower bound of the distance from the point (in the proxy's frame) to the shape
    // without its skin.
    float distanceBound(const Proxy& p, b2Vec2 local) const;
    void resolve(ParticleFluid& fluid, std::size_t k, float dt);
    void resolveOne(ParticleFluid& fluid, std::size_t k, const Proxy& p, b2Vec2 la);
    // Moves the drop k out of the polygon p; true when it touches p.
    bool resolvePolygon(ParticleFluid& fluid, std::size_t k, const Proxy& p, b2Vec2 a, b2Vec2 b) const;
    const Proxy* singlePolygon(const ParticleFluid& fluid, std::size_t i) const;
    void resolveSimple(ParticleFluid& fluid, std::size_t first, std::size_t last);
    Hit sweep(const Proxy& p, b2Vec2 la, b2Vec2 lb) const;
    // Signed distance from the shape's surface grown by the drop radius (negative inside),
    // and the outward normal, in the proxy's frame.
    float separation(const Proxy& p, b2Vec2 local, b2Vec2& normal) const;
    // The same for a polygon, inline: most drops by a surface slide on one every step.
    float polygonSeparation(const Proxy& p, b2Vec2 local, b2Vec2& normal) const {
        float best = -1e30f;
        for (int i = 0; i < p.count; ++i) {
            const float s = b2Dot(p.n[i], local - p.v[i]);
            if (s > best) {
                best = s;
                normal = p.n[i];
            }
        }
        return best - (p.radius + m_settings.radius);
    }
    bool wasTouching(std::uint32_t drop, physics::ColliderId collider) const;
    void markTouching(physics::ColliderId collider);  // for the drop being resolved

    Settings m_settings;
    WorkerPool* m_pool = nullptr;
    // The near drops' runs in m_near: one per chunk of the scan, from the chunk's first index.
    std::vector<std::pair<std::size_t, std::size_t>> m_nearRuns;
    std::vector<Proxy> m_proxies;
    std::vector<BodyPose> m_lastPose;  // where each body was at the end of the last step, by id
    std::vector<BodyPose> m_pose;
    std::vector<Proxy> m_others;           // gathering: the proxies of bodies that may move
    std::uint32_t m_staticCount = 0;       // m_proxies holds the resting static ones first
    std::uint32_t m_solidsVersion = 0;
    std::uint64_t m_signature = 0;
    std::vector<StaticKey> m_staticKeys, m_newKeys;
    Raster m_static, m_coarse, m_moving;
    std::vector<std::uint64_t> m_mask;    // the bits gathered for one fast drop
    struct Candidate {
        std::uint32_t proxy;
        b2Vec2 local;  // the drop's start in a resting proxy's frame
    };
    std::vector<Candidate> m_cand;        // the proxies of the drop being resolved
    std::vector<std::uint32_t> m_near;    // the drops that need a closer look this step ...
    std::vector<std::uint32_t> m_nearCell;  // ... and where their static cell's bits are ...
    std::vector<std::uint64_t> m_nearWord;  // ... and its first word
    // Per near drop: resolved by a single static polygon, touching it (the proxy's index) or
    // not (kResolved), or left for the full look (kNotResolved).
    std::vector<std::uint32_t> m_nearDone;
    std::vector<std::uint32_t> m_nearDrop;  // per near drop: its slot
    static constexpr std::uint32_t kNotResolved = 0xFFFFFFFFu, kResolved = 0xFFFFFFFEu;
    static constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;
    std::vector<b2Vec2> m_outline;        // the proxy being drawn, in world space
    // Touches, per drop a run of colliders in a flat list: this step's (now) and the last
    // step's (prev). A drop touches few colliders at once, so a run is simply scanned.
    struct Run {
        std::uint32_t first = 0, count = 0;
    };
    static bool inRun(const std::vector<Run>& runs, const std::vector<physics::ColliderId>& ids, std::uint32_t drop,
                      physics::ColliderId collider);
    void finishDrop(std::uint32_t drop);
    std::vector<Run> m_runPrev, m_runNow;
    // The drops whose run was set in m_runPrev and m_runNow; a full list (the capacity
    // reached) means "clear them all".
    std::vector<std::uint32_t> m_setPrev, m_setNow;
    void noteSet(std::uint32_t drop) {
        if (m_setNow.size() < m_setNow.capacity()) m_setNow.push_back(drop);
    }
    std::vector<physics::ColliderId> m_idsPrev, m_idsNow;
    std::size_t m_dropTouchStart = 0;  // where the drop being resolved starts in m_idsNow
    std::vector<DropTouch> m_begins;
};

}  // namespace Mivo::platform::water
