#include <mivo/platform/water/DropCollision.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <mivo/platform/physics/PhysicsWorld.h>

// The broad phase: the world's fixtures gathered as proxies, and drawn into the grids that
// tell a drop which of them it may reach.
namespace Mivo::platform::water {

void DropCollision::gatherProxies(b2World& world, bool remember) {
    m_proxies.clear();
    m_others.clear();
    m_pose.clear();
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled() || !body->GetFixtureList()) continue;
        const physics::BodyId id = physics::PhysicsWorld::bodyId(*body->GetFixtureList());
        const BodyPose now{id, body->GetPosition(), body->GetAngle()};
        m_pose.push_back(now);
        const auto last = std::lower_bound(m_lastPose.begin(), m_lastPose.end(), now);
        const BodyPose before = last != m_lastPose.end() && last->body == id ? *last : now;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (!physics::PhysicsWorld::colliderInfo(*f).touchesWater) continue;
            const b2Shape& shape = *f->GetShape();
            if (shape.GetType() == b2Shape::e_chain) {
                const auto& chain = static_cast<const b2ChainShape&>(shape);
                for (int32 i = 0; i < chain.GetChildCount(); ++i) {
                    b2EdgeShape edge;
                    chain.GetChildEdge(&edge, i);
                    addProxy(*f, edge, 0, before, now);
                }
            } else {
                addProxy(*f, shape, 0, before, now);
            }
        }
    }
    if (remember) {
        std::sort(m_pose.begin(), m_pose.end());
        m_lastPose.swap(m_pose);
    }
    // The resting proxies of static bodies first (their grid is kept), then the others.
    m_staticCount = static_cast<std::uint32_t>(m_proxies.size());
    m_proxies.insert(m_proxies.end(), m_others.begin(), m_others.end());
    m_others.clear();
    // A collider added or taken away changes what the water rests on.
    std::uint64_t signature = 1469598103934665603ull;
    for (const Proxy& p : m_proxies) signature = (signature ^ (std::uint64_t{p.collider} * 2 + (p.sensor ? 1 : 0))) * 1099511628211ull;
    if (signature != m_signature) {
        m_signature = signature;
        ++m_solidsVersion;
    }
}

void DropCollision::addProxy(b2Fixture& fixture, const b2Shape& shape, int child, const BodyPose& before,
                             const BodyPose& now) {
    Proxy p;
    p.collider = physics::PhysicsWorld::colliderInfo(fixture).id;
    p.body = fixture.GetBody();
    p.sensor = fixture.IsSensor();
    p.dynamic = p.body->GetType() == b2_dynamicBody;
    p.pos0 = before.position;
    p.pos1 = now.position;
    p.angle0 = before.angle;
    // Turn the short way round, whatever the angles were wrapped to.
    const float turn = std::remainder(now.angle - before.angle, 2.0f * std::numbers::pi_v<float>);
    p.angle1 = before.angle + turn;
    p.moving = p.pos0 != p.pos1 || turn != 0.0f;
    p.turn = std::fabs(turn);
    p.shift = (p.pos1 - p.pos0).Length();
    p.t0.Set(p.pos0, p.angle0);
    p.t1.Set(p.pos1, now.angle);
    p.radius = shape.m_radius;
    switch (shape.GetType()) {
        case b2Shape::e_circle: {
            p.kind = Proxy::Kind::Circle;
            p.v[0] = static_cast<const b2CircleShape&>(shape).m_p;
            p.count = 1;
            break;
        }
        case b2Shape::e_polygon: {
            const auto& poly = static_cast<const b2PolygonShape&>(shape);
            p.kind = Proxy::Kind::Polygon;
            p.count = poly.m_count;
            for (int i = 0; i < poly.m_count; ++i) {
                p.v[i] = poly.m_vertices[i];
                p.n[i] = poly.m_normals[i];
            }
            break;
        }
        case b2Shape::e_edge: {
            const auto& edge = static_cast<const b2EdgeShape&>(shape);
            p.kind = Proxy::Kind::Edge;
            p.v[0] = edge.m_vertex1;
            p.v[1] = edge.m_vertex2;
            p.count = 2;
            b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
            e.Normalize();
            p.n[0] = {e.y, -e.x};
            break;
        }
        default: return;
    }
    p.extent = 0.0f;
    for (int i = 0; i < p.count; ++i) p.extent = std::max(p.extent, p.v[i].Length());
    b2AABB a0, a1;
    shape.ComputeAABB(&a0, p.t0, child);
    shape.ComputeAABB(&a1, p.t1, child);
    if (p.moving) {
        // A turning body can bulge beyond both end poses; the mid pose covers most of it.
        b2Transform mid;
        mid.Set(0.5f * (p.pos0 + p.pos1), 0.5f * (p.angle0 + p.angle1));
        b2AABB am;
        shape.ComputeAABB(&am, mid, child);
        a1.Combine(am);
    }
    a0.Combine(a1);
    p.minX = a0.lowerBound.x;
    p.minY = a0.lowerBound.y;
    p.maxX = a0.upperBound.x;
    p.maxY = a0.upperBound.y;
    if (p.body->GetType() == b2_staticBody && !p.moving)
        m_proxies.push_back(p);
    else
        m_others.push_back(p);
}


// What a drop does in `resolve` stays within its step's length L of where it started
// (sliding only shortens the rest of the motion): it can hit or touch only what lies within
// the drop radius and the touch's end (`reach`) plus L of its start. A proxy is drawn grown
// by that reach and by the longest step with which a drop reads only its own cell; a moving
// proxy by its box, which covers its motion, and a radius more for drops it carries along.
void DropCollision::drawRaster(Raster& raster, std::uint32_t first, std::uint32_t count, float cell, float step) {
    raster.step = step;
    raster.first = first;
    raster.count = count;
    raster.words = (count + 63) / 64;
    raster.everywhere = false;
    raster.cols = raster.rows = 0;
    raster.colsLimit = raster.rowsLimit = 0.0f;
    raster.bits.clear();
    raster.occupied.clear();
    if (count == 0) return;
    const float r = m_settings.radius;
    const float g = reach() + std::sqrt(2.0f) * step + r;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const Proxy& p = m_proxies[i];
        minX = std::min(minX, p.minX - g - p.radius);
        minY = std::min(minY, p.minY - g - p.radius);
        maxX = std::max(maxX, p.maxX + g + p.radius);
        maxY = std::max(maxY, p.maxY + g + p.radius);
    }
    const float width = maxX - minX, height = maxY - minY;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        raster.everywhere = true;
        return;
    }
    // Cells no smaller than asked, and not so many that drawing them costs much: at most
    // 65536 of them, and 4 MB of bits however many proxies there are.
    const float maxCells = std::min(65536.0f, static_cast<float>((std::size_t{1} << 19) / raster.words));
    raster.cell = std::max(cell, 1.01f * std::sqrt(width * height / maxCells));
    raster.invCell = 1.0f / raster.cell;
    raster.x = minX;
    raster.y = minY;
    raster.cols = static_cast<std::uint32_t>(width * raster.invCell) + 1;
    raster.rows = static_cast<std::uint32_t>(height * raster.invCell) + 1;
    raster.colsLimit = static_cast<float>(raster.cols);
    raster.rowsLimit = static_cast<float>(raster.rows);
    const std::size_t cells = static_cast<std::size_t>(raster.cols) * raster.rows;
    raster.bits.assign(cells * raster.words, 0);
    for (std::uint32_t i = first; i < first + count; ++i) drawProxy(raster, i);
    raster.occupied.assign((cells + 63) / 64, 0);
    const std::uint64_t* bits = raster.bits.data();
    for (std::size_t c = 0; c < cells; ++c) {
        std::uint64_t any = 0;
        for (std::uint32_t w = 0; w < raster.words; ++w) any |= bits[c * raster.words + w];
        raster.occupied[c / 64] |= std::uint64_t{any != 0} << (c % 64);
    }
}

void DropCollision::drawProxy(Raster& raster, std::uint32_t index) {
    const Proxy& p = m_proxies[index];
    // Shapes are drawn along their outline at the end of the step, a moving one grown by
    // how far its surface may move in the step (as `mayReach` bounds it); circles, and
    // shapes turning wildly, by their box, which covers their motion.
    const bool byOutline = p.kind != Proxy::Kind::Circle && p.turn < 0.9f;
    float g = reach() + std::sqrt(2.0f) * raster.step + (byOutline ? p.radius : 0.0f);
    if (p.moving) {
        g += m_settings.radius;
        if (byOutline) g = (g + p.shift + p.turn * p.extent) / (1.0f - p.turn);
    }
    m_outline.clear();
    if (byOutline)
        for (int i = 0; i < p.count; ++i) m_outline.push_back(b2Mul(p.t1, p.v[i]));
    const std::uint32_t local = index - raster.first;
    const std::uint64_t bit = std::uint64_t{1} << (local & 63u);
    const std::uint32_t word = local >> 6;
    const std::uint32_t firstRow = clampedCell((p.minY - g - raster.y) * raster.invCell, raster.rows - 1);
    const std::uint32_t lastRow = clampedCell((p.maxY + g - raster.y) * raster.invCell, raster.rows - 1);
    for (std::uint32_t row = firstRow; row <= lastRow; ++row) {
        float minX = p.minX, maxX = p.maxX;
        if (byOutline) {
            // The outline's extent in x within the row grown by g: its corners inside the
            // band and where its sides cross the band's edges.
            const float bandLo = raster.y + static_cast<float>(row) * raster.cell - g;
            const float bandHi = raster.y + static_cast<float>(row + 1) * raster.cell + g;
            minX = std::numeric_limits<float>::max();
            maxX = std::numeric_limits<float>::lowest();
            const std::size_t m = m_outline.size();
            for (std::size_t i = 0; i < m; ++i) {
                const b2Vec2 u = m_outline[i], v = m_outline[(i + 1) % m];
                if (u.y >= bandLo && u.y <= bandHi) {
                    minX = std::min(minX, u.x);
                    maxX = std::max(maxX, u.x);
                }
                for (const float edge : {bandLo, bandHi}) {
                    if ((u.y < edge) == (v.y < edge)) continue;
                    const float cx = u.x + (edge - u.y) / (v.y - u.y) * (v.x - u.x);
                    minX = std::min(minX, cx);
                    maxX = std::max(maxX, cx);
                }
            }
            if (minX > maxX) continue;
        }
        const std::uint32_t firstCol = clampedCell((minX - g - raster.x) * raster.invCell, raster.cols - 1);
        const std::uint32_t lastCol = clampedCell((maxX + g - raster.x) * raster.invCell, raster.cols - 1);
        std::uint64_t* cells = raster.bits.data() + static_cast<std::size_t>(row) * raster.cols * raster.words + word;
        for (std::uint32_t col = firstCol; col <= lastCol; ++col) cells[static_cast<std::size_t>(col) * raster.words] |= bit;
    }
}

std::uint32_t DropCollision::cellIndex(const Raster& raster, b2Vec2 a) const {
    const float cx = (a.x - raster.x) * raster.invCell, cy = (a.y - raster.y) * raster.invCell;
    if (!(cx >= 0.0f && cy >= 0.0f && cx < raster.colsLimit && cy < raster.rowsLimit)) return kNoCell;
    const auto col = static_cast<std::uint32_t>(static_cast<std::int32_t>(cx));
    const auto row = static_cast<std::uint32_t>(static_cast<std::int32_t>(cy));
    const std::uint32_t index = row * raster.cols + col;
    return raster.holds(index) ? index * raster.words : kNoCell;
}


// The grids of the static proxies are drawn again only when one of them changed.
void DropCollision::updateStaticGrids() {
    m_newKeys.clear();
    for (std::uint32_t i = 0; i < m_staticCount; ++i) {
        const Proxy& p = m_proxies[i];
        m_newKeys.push_back({p.collider, p.pos1, p.angle1, p.sensor});
    }
    if (m_newKeys == m_staticKeys && m_static.count == m_staticCount) return;
    m_staticKeys.swap(m_newKeys);
    ++m_solidsVersion;
    const float r = m_settings.radius;
    drawRaster(m_static, 0, m_staticCount, r, slowStep());
    drawRaster(m_coarse, 0, m_staticCount, 6.0f * r, fastStep());
}

bool DropCollision::fixtureBounds(float& minX, float& minY, float& maxX, float& maxY) const {
    if (m_proxies.empty()) return false;
    minX = minY = std::numeric_limits<float>::max();
    maxX = maxY = std::numeric_limits<float>::lowest();
    for (const Proxy& p : m_proxies) {
        minX = std::min(minX, p.minX - p.radius);
        minY = std::min(minY, p.minY - p.radius);
        maxX = std::max(maxX, p.maxX + p.radius);
        maxY = std::max(maxY, p.maxY + p.radius);
    }
    return true;
}

void DropCollision::prepare(b2World& world) {
    // The poses the next step sweeps from stay those of the last step.
    gatherProxies(world, false);
    updateStaticGrids();
}


}  // namespace Mivo::platform::water
