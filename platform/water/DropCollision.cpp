#include <mivo/platform/water/DropCollision.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include <mivo/platform/physics/PhysicsWorld.h>
#include <mivo/platform/water/ParticleFluid.h>

namespace Mivo::platform::water {
namespace {

constexpr int kMaxHits = 3;

// Earliest t in [0, 1] at which la + t (lb - la) enters the circle; the start is outside.
bool sweepCircle(b2Vec2 la, b2Vec2 d, b2Vec2 c, float R, float& t, b2Vec2& normal) {
    const b2Vec2 m = la - c;
    const float cc = b2Dot(m, m) - R * R;
    if (cc <= 0.0f) return false;
    const float bb = b2Dot(m, d);
    if (bb >= 0.0f) return false;
    const float aa = b2Dot(d, d);
    const float disc = bb * bb - aa * cc;
    if (disc < 0.0f || aa <= 0.0f) return false;
    const float hit = (-bb - std::sqrt(disc)) / aa;
    if (hit < 0.0f || hit > 1.0f) return false;
    t = hit;
    normal = m + hit * d;
    normal.Normalize();
    return true;
}

}  // namespace

void DropCollision::clear() {
    m_runPrev.clear();
    m_runNow.clear();
    m_setPrev.clear();
    m_setNow.clear();
    m_idsPrev.clear();
    m_idsNow.clear();
    m_begins.clear();
    m_lastPose.clear();
    m_staticKeys.clear();
}

void DropCollision::reserve(std::size_t drops) {
    for (auto* v : {&m_near, &m_nearCell}) v->reserve(drops);
    m_nearWord.reserve(drops);
    m_nearDone.reserve(drops);
    m_nearDrop.reserve(drops);
    for (auto* v : {&m_runPrev, &m_runNow}) v->reserve(drops);
    for (auto* v : {&m_setPrev, &m_setNow}) v->reserve(drops);
    for (auto* v : {&m_idsPrev, &m_idsNow}) v->reserve(2 * drops);
    m_begins.reserve(drops);
    m_cand.reserve(16);
    m_nearRuns.reserve(64);
}

void DropCollision::forget(std::uint32_t drop) {
    if (drop < m_runNow.size()) m_runNow[drop].count = 0;
}

bool DropCollision::inRun(const std::vector<Run>& runs, const std::vector<physics::ColliderId>& ids, std::uint32_t drop,
                          physics::ColliderId collider) {
    if (drop >= runs.size()) return false;
    const Run run = runs[drop];
    for (std::uint32_t i = 0; i < run.count; ++i)
        if (ids[run.first + i] == collider) return true;
    return false;
}

bool DropCollision::touching(std::uint32_t drop, physics::ColliderId collider) const {
    return inRun(m_runNow, m_idsNow, drop, collider);
}

bool DropCollision::wasTouching(std::uint32_t drop, physics::ColliderId collider) const {
    return inRun(m_runPrev, m_idsPrev, drop, collider);
}

void DropCollision::markTouching(physics::ColliderId collider) {
    for (std::size_t i = m_dropTouchStart; i < m_idsNow.size(); ++i)
        if (m_idsNow[i] == collider) return;
    m_idsNow.push_back(collider);
}

// The colliders the drop touches now become its run; those it did not touch in the last
// step are touches that begin.
void DropCollision::finishDrop(std::uint32_t drop) {
    const auto count = static_cast<std::uint32_t>(m_idsNow.size() - m_dropTouchStart);
    if (count == 0) return;
    m_runNow[drop] = {static_cast<std::uint32_t>(m_dropTouchStart), count};
    noteSet(drop);
    for (std::size_t i = m_dropTouchStart; i < m_idsNow.size(); ++i)
        if (!wasTouching(drop, m_idsNow[i])) m_begins.push_back({drop, m_idsNow[i]});
}


float DropCollision::distanceBound(const Proxy& p, b2Vec2 local) const {
    switch (p.kind) {
        case Proxy::Kind::Circle: return (local - p.v[0]).Length();
        case Proxy::Kind::Polygon: {
            // The farthest face plane: never more than the distance to the polygon.
            float best = -1e30f;
            for (int i = 0; i < p.count; ++i) best = std::max(best, b2Dot(p.n[i], local - p.v[i]));
            return best;
        }
        case Proxy::Kind::Edge: {
            const b2Vec2 e = p.v[1] - p.v[0];
            const float u = std::clamp(b2Dot(local - p.v[0], e) / b2Dot(e, e), 0.0f, 1.0f);
            return (local - (p.v[0] + u * e)).Length();
        }
    }
    return 0.0f;
}

bool DropCollision::mayReach(const Proxy& p, b2Vec2 a, float length, b2Vec2& local) const {
    if (!p.moving) {
        local = b2MulT(p.t1, a);
        return distanceBound(p, local) <= p.radius + reach() + length;
    }
    const float e = reach() + length + m_settings.radius;
    if (a.x + e < p.minX || a.x - e > p.maxX || a.y + e < p.minY || a.y - e > p.maxY) return false;
    if (p.turn >= 0.9f) return true;
    // In the end pose's frame the drop's path (and where the body carries it) strays from
    // its start by its step, the body's shift, and the turn times its distance from the
    // body's origin, which is at most the shape's reach plus the drop's distance D from
    // the shape. So a D above the bound below cannot come within reach.
    const float d = distanceBound(p, b2MulT(p.t1, a));
    return d * (1.0f - p.turn) <= p.radius + e + p.shift + p.turn * p.extent;
}

void DropCollision::collect(const Raster& raster, b2Vec2 a, b2Vec2 b, float step) {
    if (raster.count == 0) return;
    const float length = (b - a).Length();
    const std::uint64_t* bits = nullptr;
    if (!raster.everywhere) {
        if (step <= raster.step) {
            if (!cellHasAny(raster, a)) return;
            const auto col = static_cast<std::uint32_t>(static_cast<std::int32_t>((a.x - raster.x) * raster.invCell));
            const auto row = static_cast<std::uint32_t>(static_cast<std::int32_t>((a.y - raster.y) * raster.invCell));
            bits = raster.bits.data() + (std::size_t{row} * raster.cols + col) * raster.words;
        } else {
            // A fast drop reads every cell its reach covers, or, were those many, tests
            // every proxy's box.
            const float far = reach() + length + m_settings.radius;
            const float lastCol = static_cast<float>(raster.cols - 1), lastRow = static_cast<float>(raster.rows - 1);
            const float c0 = (a.x - far - raster.x) * raster.invCell, c1 = (a.x + far - raster.x) * raster.invCell;
            const float r0 = (a.y - far - raster.y) * raster.invCell, r1 = (a.y + far - raster.y) * raster.invCell;
            if (!(c1 >= 0.0f && r1 >= 0.0f && c0 <= lastCol && r0 <= lastRow)) return;
            const std::uint32_t col0 = clampedCell(c0, raster.cols - 1), col1 = clampedCell(c1, raster.cols - 1);
            const std::uint32_t row0 = clampedCell(r0, raster.rows - 1), row1 = clampedCell(r1, raster.rows - 1);
            const std::size_t cells = static_cast<std::size_t>(col1 - col0 + 1) * (row1 - row0 + 1);
            if (cells * raster.words <= raster.count) {
                m_mask.assign(raster.words, 0);
                for (std::uint32_t row = row0; row <= row1; ++row)
                    for (std::uint32_t col = col0; col <= col1; ++col) {
                        const std::uint64_t* cell =
                            raster.bits.data() + (static_cast<std::size_t>(row) * raster.cols + col) * raster.words;
                        for (std::uint32_t w = 0; w < raster.words; ++w) m_mask[w] |= cell[w];
                    }
                bits = m_mask.data();
            }
        }
    }
    if (!bits) {
        for (std::uint32_t i = raster.first; i < raster.first + raster.count; ++i) {
            const Proxy& p = m_proxies[i];
            const float e = reach() + length + m_settings.radius;
            if (a.x + e < p.minX || a.x - e > p.maxX || a.y + e < p.minY || a.y - e > p.maxY) continue;
            b2Vec2 local(0.0f, 0.0f);
            if (mayReach(p, a, length, local)) m_cand.push_back({i, local});
        }
        return;
    }
    collectBits(raster, bits, a, length);
}

DropCollision::Hit DropCollision::sweep(const Proxy& p, b2Vec2 la, b2Vec2 lb) const {
    Hit best;
    const float R = p.radius + m_settings.radius;
    const b2Vec2 d = lb - la;
    switch (p.kind) {
        case Proxy::Kind::Circle: {
            float t;
            b2Vec2 normal;
            if (sweepCircle(la, d, p.v[0], R, t, normal)) best = {t, normal};
            break;
        }
        case Proxy::Kind::Polygon: {
            // Clip the path against the faces pushed out by R (Cyrus-Beck). A start inside
            // every face is a drop already inside: the overlap pass deals with it.
            float enter = 0.0f, exit = 1.0f;
            int face = -1;
            for (int i = 0; i < p.count; ++i) {
                const float s0 = b2Dot(p.n[i], la - p.v[i]) - R;
                const float ds = b2Dot(p.n[i], d);
                if (s0 > 0.0f) {
                    if (ds >= 0.0f) return best;
                    const float t = s0 / -ds;
                    if (t > enter) {
                        enter = t;
                        face = i;
                    }
                } else if (ds > 0.0f) {
                    exit = std::min(exit, -s0 / ds);
                }
                if (enter > exit || enter > 1.0f) return best;
            }
            if (face >= 0) best = {enter, p.n[face]};
            break;
        }
        case Proxy::Kind::Edge: {
            // A capsule: the two sides of the segment pushed out by R, and its two round ends.
            const b2Vec2 a = p.v[0], b = p.v[1];
            const b2Vec2 n = p.n[0];
            const float s0 = b2Dot(n, la - a);
            const float side = s0 >= 0.0f ? 1.0f : -1.0f;
            const float f0 = side * s0 - R;
            const float slope = side * b2Dot(n, d);
            if (f0 > 0.0f && slope < 0.0f) {
                const float t = f0 / -slope;
                if (t <= 1.0f) {
                    const b2Vec2 hit = la + t * d;
                    const b2Vec2 e = b - a;
                    const float u = b2Dot(hit - a, e);
                    if (u >= 0.0f && u <= b2Dot(e, e)) best = {t, side * n};
                }
            }
            for (const b2Vec2 c : {a, b}) {
                float t;
                b2Vec2 normal;
                if (sweepCircle(la, d, c, R, t, normal) && t < best.t) best = {t, normal};
            }
            break;
        }
    }
    return best;
}

float DropCollision::separation(const Proxy& p, b2Vec2 local, b2Vec2& normal) const {
    const float R = p.radius + m_settings.radius;
    switch (p.kind) {
        case Proxy::Kind::Circle: {
            b2Vec2 d = local - p.v[0];
            const float len = d.Length();
            normal = len > 1e-9f ? (1.0f / len) * d : b2Vec2(0.0f, 1.0f);
            return len - R;
        }
        case Proxy::Kind::Polygon:
            return polygonSeparation(p, local, normal);
        case Proxy::Kind::Edge: {
            const b2Vec2 e = p.v[1] - p.v[0];
            const float u = std::clamp(b2Dot(local - p.v[0], e) / b2Dot(e, e), 0.0f, 1.0f);
            const b2Vec2 d = local - (p.v[0] + u * e);
            const float len = d.Length();
            normal = len > 1e-9f ? (1.0f / len) * d : p.n[0];
            return len - R;
        }
    }
    return 1e30f;
}

// The drops that need a closer look: fast ones, and slow ones whose cell holds a proxy.
// Most drops are far from every surface; for them this loop, without a branch to
// mispredict in the common case, is all the collision costs. A near drop's static cell is
// kept for the closer look, and a drop by a single resting polygon is resolved here, on
// the core that found it.
void DropCollision::findNear(ParticleFluid& fluid) {
    const std::size_t n = fluid.count();
    m_near.resize(n);
    m_nearCell.resize(n);
    m_nearWord.resize(n);
    m_nearDone.resize(n);
    m_nearDrop.resize(n);
    std::uint32_t* nearOut = m_near.data();
    std::uint32_t* cellOut = m_nearCell.data();
    std::uint64_t* wordOut = m_nearWord.data();
    const float* x0 = fluid.x0.data();
    const float* y0 = fluid.y0.data();
    const float* x1 = fluid.x.data();
    const float* y1 = fluid.y.data();
    const float slow = slowStep();
    const Raster& still = m_static;
    const bool grid = still.count > 0 && still.cols > 0 && !still.everywhere;
    static constexpr std::uint64_t kNothing = 0;
    const std::uint64_t* bits = grid ? still.bits.data() : &kNothing;
    const float ox = still.x, oy = still.y, inv = still.invCell, cols = still.colsLimit, rows = still.rowsLimit;
    const std::uint32_t stride = still.cols, words = grid ? still.words : 1;
    const bool others = still.everywhere || m_moving.count > 0;
    std::size_t count = 0;
    const Raster& moving = m_moving;
    const bool movingGrid = moving.count > 0 && moving.cols > 0 && !moving.everywhere;
    if (grid && words == 1 && !still.everywhere && (moving.count == 0 || (movingGrid && moving.words == 1))) {
        // The usual scene: fewer than 65 static proxies and as many moving ones. A grid
        // with nothing in it has no cells, so no drop is ever inside it.
        // Whether a cell holds anything is read from a bit per cell, which stays in the
        // cache; the cell's own bits (past the cache by the next step) are read only for a
        // drop by a surface, here, where the reads of many drops overlap.
        const std::uint64_t* stillAny = still.occupied.data();
        const std::uint64_t* movingAny = movingGrid ? moving.occupied.data() : &kNothing;
        const float mx = moving.x, my = moving.y, mInv = moving.invCell;
        const float mCols = movingGrid ? moving.colsLimit : 0.0f, mRows = movingGrid ? moving.rowsLimit : 0.0f;
        const std::uint32_t mStride = moving.cols;
        // Over [first, last), the near drops written from `first` on; returns how many.
        auto scan = [&](auto withMoving, std::size_t first, std::size_t last) {
            std::size_t at = first;
            for (std::size_t k = first; k < last; ++k) {
                const float ax = x0[k], ay = y0[k];
                const float step = std::max(std::fabs(x1[k] - ax), std::fabs(y1[k] - ay));
                const float cx = (ax - ox) * inv, cy = (ay - oy) * inv;
                const bool inside = (cx >= 0.0f) & (cy >= 0.0f) & (cx < cols) & (cy < rows);
                const auto col = static_cast<std::uint32_t>(static_cast<std::int32_t>(inside ? cx : 0.0f));
                const auto row = static_cast<std::uint32_t>(static_cast<std::int32_t>(inside ? cy : 0.0f));
                const std::uint32_t cell = row * stride + col;
                const bool hasStatic = inside & Raster::bit(stillAny, cell);
                wordOut[at] = bits[hasStatic ? cell : 0];
                bool hasMoving = false;
                if constexpr (decltype(withMoving)::value) {
                    const float mcx = (ax - mx) * mInv, mcy = (ay - my) * mInv;
                    const bool mInside = (mcx >= 0.0f) & (mcy >= 0.0f) & (mcx < mCols) & (mcy < mRows);
                    const auto mCol = static_cast<std::uint32_t>(static_cast<std::int32_t>(mInside ? mcx : 0.0f));
                    const auto mRow = static_cast<std::uint32_t>(static_cast<std::int32_t>(mInside ? mcy : 0.0f));
                    const std::uint32_t mCell = mRow * mStride + mCol;
                    hasMoving = mInside & Raster::bit(movingAny, mCell);
                }
                nearOut[at] = static_cast<std::uint32_t>(k);
                cellOut[at] = hasStatic ? cell : kNoCell;
                at += ((step > slow) | hasStatic | hasMoving) ? 1 : 0;
            }
            return at - first;
        };
        // In chunks on the workers, each chunk's near drops then moved up behind the last
        // chunk's: the same list, in the same order, however it was cut.
        const std::size_t workers = m_pool != nullptr ? static_cast<std::size_t>(m_pool->threadsFor(n)) : 1;
        const std::size_t chunk = (n + 4 * workers - 1) / (4 * workers);
        const std::size_t chunks = workers > 1 ? (n + chunk - 1) / chunk : 1;
        // Each chunk's near drops stay where its scan wrote them, from the chunk's first
        // index on, and are resolved there when they can be: the same list, in the same
        // order, however it was cut, and its data in the cache of the core that found it.
        m_nearRuns.resize(chunks);
        auto scanChunk = [&](std::size_t c) {
            const std::size_t first = chunks > 1 ? c * chunk : 0, last = chunks > 1 ? std::min(n, first + chunk) : n;
            const std::size_t found = movingGrid ? scan(std::true_type{}, first, last) : scan(std::false_type{}, first, last);
            resolveSimple(fluid, first, first + found);
            m_nearRuns[c] = {first, first + found};
        };
        if (chunks > 1)
            m_pool->run(chunks, scanChunk);
        else
            scanChunk(0);
        return;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const float ax = x0[k], ay = y0[k];
        const float step = std::max(std::fabs(x1[k] - ax), std::fabs(y1[k] - ay));
        const float cx = (ax - ox) * inv, cy = (ay - oy) * inv;
        const bool inside = grid & (cx >= 0.0f) & (cy >= 0.0f) & (cx < cols) & (cy < rows);
        const auto col = static_cast<std::uint32_t>(static_cast<std::int32_t>(inside ? cx : 0.0f));
        const auto row = static_cast<std::uint32_t>(static_cast<std::int32_t>(inside ? cy : 0.0f));
        const std::uint32_t cell = (row * stride + col) * words;
        std::uint64_t word = bits[cell];
        for (std::uint32_t w = 1; w < words; ++w) word |= bits[cell + w];
        const bool hasStatic = inside & (word != 0);
        const bool near = (step > slow) | hasStatic | (others && (still.everywhere || cellHasAny(m_moving, {ax, ay})));
        nearOut[count] = static_cast<std::uint32_t>(k);
        cellOut[count] = hasStatic ? cell : kNoCell;
        wordOut[count] = word;
        count += near ? 1 : 0;
    }
    resolveSimple(fluid, 0, count);
    m_nearRuns.assign(1, {0, count});
}

void DropCollision::collectBits(const Raster& raster, const std::uint64_t* bits, b2Vec2 a, float length) {
    for (std::uint32_t w = 0; w < raster.words; ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            const std::uint32_t index = raster.first + w * 64 + static_cast<std::uint32_t>(std::countr_zero(word));
            b2Vec2 local(0.0f, 0.0f);
            if (mayReach(m_proxies[index], a, length, local)) m_cand.push_back({index, local});
        }
    }
}


// The one static polygon that the near drop i can reach, when its cell of the grid it reads
// holds just that and nothing moving is within reach; null otherwise.
const DropCollision::Proxy* DropCollision::singlePolygon(const ParticleFluid& fluid, std::size_t i) const {
    const std::uint32_t k = m_near[i];
    const b2Vec2 a(fluid.x0[k], fluid.y0[k]), b(fluid.x[k], fluid.y[k]);
    const float step = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    const float slow = slowStep();
    // The grid to read: the fine one for a slow drop, the coarse one for a fast one; none
    // (every proxy's box) for a very fast one.
    const Raster* grid = step <= slow ? &m_static : step <= m_coarse.step ? &m_coarse : nullptr;
    if (!grid || grid->everywhere) return nullptr;
    const std::uint32_t cell = grid == &m_static ? m_nearCell[i] : cellIndex(*grid, a);
    // Nothing moving within reach: a slow drop's own cell of the moving grid says so.
    const bool noMoving = m_moving.count == 0 || (step <= slow && !cellHasAny(m_moving, a));
    if (cell == kNoCell || grid->words != 1 || !noMoving) return nullptr;
    const std::uint64_t word = grid == &m_static ? m_nearWord[i] : grid->bits[cell];
    if (word == 0 || (word & (word - 1)) != 0) return nullptr;
    const Proxy& p = m_proxies[grid->first + static_cast<std::uint32_t>(std::countr_zero(word))];
    return p.kind == Proxy::Kind::Polygon && !p.sensor && !p.dynamic && !p.moving ? &p : nullptr;
}

// The near drops [first, last) that a single static polygon can reach (most drops by a
// surface) resolved against it: each moves only itself. What it touches is noted, and taken
// in order by the collision's look at the others.
void DropCollision::resolveSimple(ParticleFluid& fluid, std::size_t first, std::size_t last) {
    std::uint32_t* done = m_nearDone.data();
    std::uint32_t* drops = m_nearDrop.data();
    const std::uint32_t* slots = fluid.slots().data();
    for (std::size_t i = first; i < last; ++i) {
        const std::uint32_t k = m_near[i];
        drops[i] = slots[k];
        const Proxy* p = singlePolygon(fluid, i);
        if (p == nullptr)
            done[i] = kNotResolved;
        else if (resolvePolygon(fluid, k, *p, {fluid.x0[k], fluid.y0[k]}, {fluid.x[k], fluid.y[k]}))
            done[i] = static_cast<std::uint32_t>(p - m_proxies.data());
        else
            done[i] = kResolved;
    }
}

void DropCollision::collide(b2World& world, ParticleFluid& fluid, float dt, std::span<const std::uint32_t> held) {
    m_begins.clear();
    // This step's touches start empty; the last step's are kept to tell which begin.
    const std::size_t slots = fluid.size();
    m_runPrev.swap(m_runNow);
    m_idsPrev.swap(m_idsNow);
    m_setPrev.swap(m_setNow);
    m_runPrev.resize(slots);
    // Only the runs set two steps ago are cleared (most drops touch nothing), unless the
    // store changed size or more were set than the list holds.
    if (m_runNow.size() == slots && m_setNow.size() < m_setNow.capacity()) {
        for (const std::uint32_t drop : m_setNow) m_runNow[drop] = Run{};
    } else {
        m_runNow.assign(slots, Run{});
    }
    m_setNow.clear();
    m_idsNow.clear();
    gatherProxies(world, true);
    const std::size_t n = fluid.count();
    if (n > 0 && !m_proxies.empty()) {
        const float r = m_settings.radius;
        updateStaticGrids();
        drawRaster(m_moving, m_staticCount, static_cast<std::uint32_t>(m_proxies.size()) - m_staticCount, 3.0f * r,
                   slowStep());
        findNear(fluid);
        const float* x0 = fluid.x0.data();
        const float* y0 = fluid.y0.data();
        const float* x1 = fluid.x.data();
        const float* y1 = fluid.y.data();
        const float slow = slowStep();
        const std::uint32_t* done = m_nearDone.data();
        for (const auto& [nearFirst, nearEnd] : m_nearRuns) {
            for (std::size_t i = nearFirst; i < nearEnd; ++i) {
                // Resolved, touching nothing: nothing to note. (Most drops by a surface; what
                // this loop reads of the others is laid out in order by the cores that found
                // them.)
                if (done[i] == kResolved) continue;
                const std::uint32_t drop = m_nearDrop[i];
                m_dropTouchStart = m_idsNow.size();
                if (done[i] != kNotResolved) {
                    markTouching(m_proxies[done[i]].collider);
                    finishDrop(drop);
                    continue;
                }
                const std::uint32_t k = m_near[i];
                const b2Vec2 a(x0[k], y0[k]), b(x1[k], y1[k]);
                const float step = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
                m_cand.clear();
                // The grid to read: the fine one for a slow drop, the coarse one for a fast one;
                // none (every proxy's box) for a very fast one.
                const Raster* grid = step <= slow ? &m_static : step <= m_coarse.step ? &m_coarse : nullptr;
                if (grid && !grid->everywhere) {
                    const std::uint32_t cell = grid == &m_static ? m_nearCell[i] : cellIndex(*grid, a);
                    if (cell != kNoCell) collectBits(*grid, grid->bits.data() + cell, a, (b - a).Length());
                } else {
                    collect(m_static, a, b, step);
                }
                collect(m_moving, a, b, step);
                if (!m_cand.empty()) resolve(fluid, k, dt);
                finishDrop(drop);
            }
        }
    }
    for (const std::uint32_t drop : held) {
        if (drop >= slots) continue;
        const Run run = m_runPrev[drop];
        m_runNow[drop] = {static_cast<std::uint32_t>(m_idsNow.size()), run.count};
        noteSet(drop);
        for (std::uint32_t i = 0; i < run.count; ++i) m_idsNow.push_back(m_idsPrev[run.first + i]);
    }
    std::sort(m_begins.begin(), m_begins.end(), [](const DropTouch& l, const DropTouch& r) {
        return l.drop != r.drop ? l.drop < r.drop : l.collider < r.collider;
    });

    // The drops push dynamic bodies back, at the mean point of their pushes.
    for (Proxy& p : m_proxies) {
        if (!p.dynamic || p.reactionWeight <= 0.0f) continue;
        p.body->ApplyLinearImpulse(p.reaction, (1.0f / p.reactionWeight) * p.reactionPoint, true);
    }
}

// The most common case of all: a slow drop whose cell holds one resting solid polygon
// (a floor, a wall, a platform). The distances of its start and its end from the faces'
// planes serve the reach bound, the swept test and, without a hit, the separation.
bool DropCollision::resolvePolygon(ParticleFluid& fluid, std::size_t k, const Proxy& p, b2Vec2 a, b2Vec2 b) const {
    const float r = m_settings.radius;
    const float R = p.radius + r;
    const b2Vec2 la = b2MulT(p.t1, a), lb = b2MulT(p.t1, b);
    float sa[b2_maxPolygonVertices], sb[b2_maxPolygonVertices];
    float farthestA = -1e30f, farthestB = -1e30f;
    for (int i = 0; i < p.count; ++i) {
        sa[i] = b2Dot(p.n[i], la - p.v[i]);
        farthestA = std::max(farthestA, sa[i]);
    }
    // Many drops in a cell by a surface lie beyond its reach: their end is not needed. The
    // length of the step (a root) is only needed for a drop beyond the reach at rest.
    const float atRest = p.radius + reach();
    if (farthestA > atRest && farthestA > atRest + (b - a).Length()) return false;
    int faceB = 0;
    for (int i = 0; i < p.count; ++i) {
        sb[i] = b2Dot(p.n[i], lb - p.v[i]);
        if (sb[i] > farthestB) {
            farthestB = sb[i];
            faceB = i;
        }
    }

    const std::uint32_t drop = fluid.slots()[k];
    // The path clipped against the faces pushed out by R, as `sweep` does.
    const b2Vec2 d = lb - la;
    float enter = 0.0f, exit = 1.0f;
    int face = -1;
    for (int i = 0; i < p.count; ++i) {
        const float s0 = sa[i] - R;
        const float ds = b2Dot(p.n[i], d);
        if (s0 > 0.0f) {
            if (ds >= 0.0f) {
                face = -1;
                break;
            }
            const float t = s0 / -ds;
            if (t > enter) {
                enter = t;
                face = i;
            }
        } else if (ds > 0.0f) {
            exit = std::min(exit, -s0 / ds);
        }
        if (enter > exit || enter > 1.0f) {
            face = -1;
            break;
        }
    }
    b2Vec2 end = lb;
    b2Vec2 normal = p.n[faceB];
    float sep = farthestB - R;
    bool moved = false;
    if (face >= 0) {
        const b2Vec2 hitNormal = p.n[face];
        const b2Vec2 at = la + enter * d + kBackOff * hitNormal;
        b2Vec2 rest = lb - at;
        const float into = b2Dot(rest, hitNormal);
        if (into < 0.0f) rest -= into * hitNormal;
        const b2Vec2 tangential = rest - b2Dot(rest, hitNormal) * hitNormal;
        rest -= m_settings.surfaceFriction * tangential;
        end = at + rest;
        sep = polygonSeparation(p, end, normal);
        moved = true;
    }
    if (sep < 0.0f) {
        end += (kBackOff - sep) * normal;
        sep = kBackOff;
        moved = true;
    }
    if (moved) {
        const b2Vec2 now = b2Mul(p.t1, end);
        fluid.x[k] = now.x;
        fluid.y[k] = now.y;
    }
    return face >= 0 || sep <= 0.02f * r || (sep <= 0.5f * r && wasTouching(drop, p.collider));
}

// The common case: one resting solid proxy that nothing pushes back (most drops near a
// surface lie on one floor or wall). Everything happens in its frame: at most one hit
// (sliding along a convex shape cannot enter it again), then the push out and the touch.
void DropCollision::resolveOne(ParticleFluid& fluid, std::size_t k, const Proxy& p, b2Vec2 la) {
    const std::uint32_t drop = fluid.slots()[k];
    const float r = m_settings.radius;
    const b2Vec2 b(fluid.x[k], fluid.y[k]);
    const b2Vec2 lb = b2MulT(p.t1, b);
    b2Vec2 end = lb;
    bool moved = false, hitIt = false;
    const Hit hit = sweep(p, la, lb);
    if (hit.t <= 1.0f) {
        const b2Vec2 at = la + hit.t * (lb - la) + kBackOff * hit.normal;
        b2Vec2 rest = lb - at;
        const float into = b2Dot(rest, hit.normal);
        if (into < 0.0f) rest -= into * hit.normal;
        const b2Vec2 tangential = rest - b2Dot(rest, hit.normal) * hit.normal;
        rest -= m_settings.surfaceFriction * tangential;
        end = at + rest;
        moved = hitIt = true;
    }
    b2Vec2 normal;
    float sep = separation(p, end, normal);
    if (sep < 0.0f) {
        end += (kBackOff - sep) * normal;
        sep = kBackOff;
        moved = true;
    }
    if (hitIt || sep <= 0.02f * r || (sep <= 0.5f * r && wasTouching(drop, p.collider))) markTouching(p.collider);
    if (moved) {
        const b2Vec2 now = b2Mul(p.t1, end);
        fluid.x[k] = now.x;
        fluid.y[k] = now.y;
    }
}

void DropCollision::resolve(ParticleFluid& fluid, std::size_t k, float dt) {
    if (m_cand.size() == 1) {
        const Proxy& p = m_proxies[m_cand[0].proxy];
        if (!p.moving && !p.sensor && !p.dynamic) {
            if (p.kind == Proxy::Kind::Polygon) {
                if (resolvePolygon(fluid, k, p, {fluid.x0[k], fluid.y0[k]}, {fluid.x[k], fluid.y[k]})) markTouching(p.collider);
                return;
            }
            return resolveOne(fluid, k, p, m_cand[0].local);
        }
    }
    const std::uint32_t drop = fluid.slots()[k];
    const float r = m_settings.radius;
    const float friction = m_settings.surfaceFriction;
    const float touchEnd = 0.5f * r;  // a touch lasts until the drop is this far from the surface
    const float touchBegin = 0.02f * r;
    const std::size_t count = m_cand.size();
    auto cand = [this](std::size_t c) { return m_cand[c].proxy; };

    b2Vec2 a(fluid.x0[k], fluid.y0[k]);
    b2Vec2 b(fluid.x[k], fluid.y[k]);
    float tau = 0.0f;  // the share of the step already behind the drop at `a`

    auto poseAt = [](const Proxy& p, float s) {
        b2Transform t;
        t.Set(p.pos0 + s * (p.pos1 - p.pos0), p.angle0 + s * (p.angle1 - p.angle0));
        return t;
    };
    auto push = [&](Proxy& p, b2Vec2 correctionWorld, b2Vec2 at) {
        if (!p.dynamic) return;
        const float w = correctionWorld.Length();
        p.reaction -= (m_settings.dropMass / dt) * correctionWorld;
        p.reactionPoint += w * at;
        p.reactionWeight += w;
    };

    // Move and slide: the earliest hit among the solid colliders, then the rest of the
    // motion along that surface, a few times over. Sliding along a face of a convex shape
    // (or a tangent of a round one) cannot enter that shape again, so the shape just hit
    // sits out the next sweep.
    std::size_t lastHit = count;
    for (int iter = 0; iter < kMaxHits; ++iter) {
        Hit best;
        std::size_t bestCand = count;
        b2Vec2 bestA(0.0f, 0.0f), bestB(0.0f, 0.0f);
        for (std::size_t c = 0; c < count; ++c) {
            const Proxy& p = m_proxies[cand(c)];
            if (p.sensor || c == lastHit) continue;
            const b2Transform start = (p.moving && tau > 0.0f) ? poseAt(p, tau) : p.t0;
            // The first sweep of a resting proxy starts where the broad phase saw the drop.
            const b2Vec2 la = iter == 0 && !p.moving ? m_cand[c].local : b2MulT(start, a);
            const b2Vec2 lb = b2MulT(p.t1, b);
            const Hit hit = sweep(p, la, lb);
            if (hit.t < best.t) {
                best = hit;
                bestCand = c;
                bestA = la;
                bestB = lb;
            }
        }
        if (best.t > 1.0f) break;
        Proxy& p = m_proxies[cand(bestCand)];
        const b2Vec2 hit = bestA + best.t * (bestB - bestA) + kBackOff * best.normal;
        b2Vec2 rest = bestB - hit;
        const float into = b2Dot(rest, best.normal);
        if (into < 0.0f) rest -= into * best.normal;
        const b2Vec2 tangential = rest - b2Dot(rest, best.normal) * best.normal;
        rest -= friction * tangential;
        const b2Vec2 end = hit + rest;
        const b2Vec2 before = b;
        b = b2Mul(p.t1, end);
        push(p, b - before, b);
        tau += best.t * (1.0f - tau);
        a = b2Mul(p.moving ? poseAt(p, tau) : p.t1, hit);
        markTouching(p.collider);
        lastHit = bestCand;
    }

    // What the sweeps leave (a drop that started inside, or was pushed into a second
    // collider) is pushed straight out; then the touches, solid and sensor alike.
    for (std::size_t c = 0; c < count; ++c) {
        Proxy& p = m_proxies[cand(c)];
        b2Vec2 normal;
        b2Vec2 local = b2MulT(p.t1, b);
        float sep = separation(p, local, normal);
        if (!p.sensor && sep < 0.0f) {
            local += (kBackOff - sep) * normal;
            const b2Vec2 before = b;
            b = b2Mul(p.t1, local);
            push(p, b - before, b);
            sep = kBackOff;
        }
        const float limit = p.sensor ? 0.0f : touchBegin;
        if (sep <= limit || (sep <= touchEnd && wasTouching(drop, p.collider))) markTouching(p.collider);
    }
    fluid.x[k] = b.x;
    fluid.y[k] = b.y;
}

}  // namespace Mivo::platform::water
