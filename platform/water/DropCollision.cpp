#include "platform/water/DropCollision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/physics/PhysicsWorld.h"
#include "platform/water/ParticleFluid.h"

namespace platform::water {
namespace {

// A hit leaves the drop this far outside the surface, so the next sweep starts outside.
constexpr float kBackOff = 1e-4f;
constexpr int kMaxHits = 3;

std::uint64_t touchKey(std::uint32_t drop, physics::ColliderId collider) {
    return (static_cast<std::uint64_t>(drop) << 32) | collider;
}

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
    m_touching.clear();
    m_nowTouching.clear();
    m_begins.clear();
    m_lastPose.clear();
}

void DropCollision::forget(std::uint32_t drop) {
    const auto first = std::lower_bound(m_touching.begin(), m_touching.end(), touchKey(drop, 0));
    const auto last = std::lower_bound(first, m_touching.end(), touchKey(drop + 1, 0));
    m_touching.erase(first, last);
}

bool DropCollision::touching(std::uint32_t drop, physics::ColliderId collider) const {
    return std::binary_search(m_touching.begin(), m_touching.end(), touchKey(drop, collider));
}

bool DropCollision::wasTouching(std::uint32_t drop, physics::ColliderId collider) const {
    return touching(drop, collider);
}

void DropCollision::markTouching(std::uint32_t drop, physics::ColliderId collider) {
    const std::uint64_t key = touchKey(drop, collider);
    for (std::size_t i = m_dropTouchStart; i < m_nowTouching.size(); ++i)
        if (m_nowTouching[i] == key) return;
    m_nowTouching.push_back(key);
}

void DropCollision::gatherProxies(b2World& world) {
    m_proxies.clear();
    m_pose.clear();
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled() || !body->GetFixtureList()) continue;
        const physics::BodyId id = physics::PhysicsWorld::bodyId(*body->GetFixtureList());
        const BodyPose now{body->GetPosition(), body->GetAngle()};
        m_pose.emplace(id, now);
        const auto last = m_lastPose.find(id);
        const BodyPose before = last != m_lastPose.end() ? last->second : now;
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
    m_lastPose.swap(m_pose);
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
    m_proxies.push_back(p);
}

void DropCollision::findCandidates(const ParticleFluid& fluid) {
    const std::size_t n = fluid.count();
    const float r = m_settings.radius;
    // Anything whose path could come within touching range of a proxy: the drop radius,
    // the shape's skin, the range at which a touch ends, and how far drops strayed from the
    // positions the grid was built on.
    const float margin = 1.5f * r + b2_polygonRadius + fluid.maxDeviation() + kBackOff;
    m_near.clear();
    m_nearProxy.clear();
    for (std::size_t p = 0; p < m_proxies.size(); ++p) {
        const Proxy& proxy = m_proxies[p];
        fluid.query(proxy.minX - margin, proxy.minY - margin, proxy.maxX + margin, proxy.maxY + margin, m_near);
        m_nearProxy.resize(m_near.size(), static_cast<std::uint32_t>(p));
    }
    // Group by drop (a counting sort keeps the proxies of each drop in proxy order).
    m_candStart.assign(n + 1, 0);
    for (std::uint32_t k : m_near) ++m_candStart[k + 1];
    for (std::size_t k = 0; k < n; ++k) m_candStart[k + 1] += m_candStart[k];
    m_candProxy.resize(m_near.size());
    m_cursor.assign(m_candStart.begin(), m_candStart.end() - 1);
    for (std::size_t i = 0; i < m_near.size(); ++i) m_candProxy[m_cursor[m_near[i]]++] = m_nearProxy[i];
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
        case Proxy::Kind::Polygon: {
            float best = -1e30f;
            for (int i = 0; i < p.count; ++i) {
                const float s = b2Dot(p.n[i], local - p.v[i]);
                if (s > best) {
                    best = s;
                    normal = p.n[i];
                }
            }
            return best - R;
        }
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

void DropCollision::collide(b2World& world, ParticleFluid& fluid, float dt) {
    m_begins.clear();
    m_nowTouching.clear();
    gatherProxies(world);
    const std::size_t n = fluid.count();
    if (n > 0 && !m_proxies.empty()) {
        findCandidates(fluid);
        for (std::size_t k = 0; k < n; ++k)
            if (m_candStart[k + 1] > m_candStart[k]) resolve(fluid, k, dt);
    }
    std::sort(m_nowTouching.begin(), m_nowTouching.end());
    for (std::uint64_t key : m_nowTouching)
        if (!std::binary_search(m_touching.begin(), m_touching.end(), key))
            m_begins.push_back({static_cast<std::uint32_t>(key >> 32), static_cast<physics::ColliderId>(key)});
    m_touching.swap(m_nowTouching);

    // The drops push dynamic bodies back, at the mean point of their pushes.
    for (Proxy& p : m_proxies) {
        if (!p.dynamic || p.reactionWeight <= 0.0f) continue;
        p.body->ApplyLinearImpulse(p.reaction, (1.0f / p.reactionWeight) * p.reactionPoint, true);
    }
}

void DropCollision::resolve(ParticleFluid& fluid, std::size_t k, float dt) {
    const std::uint32_t drop = fluid.slots()[k];
    const float r = m_settings.radius;
    const float friction = m_settings.surfaceFriction;
    const float touchEnd = 0.5f * r;  // a touch lasts until the drop is this far from the surface
    const float touchBegin = 0.02f * r;
    const std::uint32_t* cand = m_candProxy.data() + m_candStart[k];
    const std::size_t count = m_candStart[k + 1] - m_candStart[k];
    m_dropTouchStart = m_nowTouching.size();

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
    // motion along that surface, a few times over.
    for (int iter = 0; iter < kMaxHits; ++iter) {
        Hit best;
        std::size_t bestProxy = 0;
        for (std::size_t c = 0; c < count; ++c) {
            const Proxy& p = m_proxies[cand[c]];
            if (p.sensor) continue;
            const b2Transform start = (p.moving && tau > 0.0f) ? poseAt(p, tau) : p.t0;
            const Hit hit = sweep(p, b2MulT(start, a), b2MulT(p.t1, b));
            if (hit.t < best.t) {
                best = hit;
                bestProxy = cand[c];
            }
        }
        if (best.t > 1.0f) break;
        Proxy& p = m_proxies[bestProxy];
        const b2Transform start = (p.moving && tau > 0.0f) ? poseAt(p, tau) : p.t0;
        const b2Vec2 la = b2MulT(start, a), lb = b2MulT(p.t1, b);
        const b2Vec2 hit = la + best.t * (lb - la) + kBackOff * best.normal;
        b2Vec2 rest = lb - hit;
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
        markTouching(drop, p.collider);
    }

    // What the sweeps leave (a drop that started inside, or was pushed into a second
    // collider) is pushed straight out; then the touches, solid and sensor alike.
    for (std::size_t c = 0; c < count; ++c) {
        Proxy& p = m_proxies[cand[c]];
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
        if (sep <= limit || (sep <= touchEnd && wasTouching(drop, p.collider))) markTouching(drop, p.collider);
    }
    fluid.x[k] = b.x;
    fluid.y[k] = b.y;
}

}  // namespace platform::water
