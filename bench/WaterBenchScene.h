#pragma once

// The water's measuring scene: a closed box 10 units wide with three tilted static
// platforms, drops of radius 0.08 poured in rows of 20 at 2 units per second from above
// the platforms; the pour runs down the platforms into the pool on the floor. The box is
// built for the count: the platforms sit above the height the drops would fill at rest,
// the walls far above them, so a settled pool lies clear of everything but the floor and
// the walls.
//
// `PoolFigures` tells how the water lies: how fast it still moves, whether drops flip
// between two places from step to step, how its density at the bottom compares with that
// just under its surface, how high and how flat it stands, and whether any drop got out.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include <mivo/platform/physics/PhysicsWorld.h>
#include <mivo/platform/water/WaterKit.h>

namespace waterbench {

using Mivo::platform::physics::Vec2;

struct PoolFigures {
    double meanSpeed = 0.0, maxSpeed = 0.0;  // units per second
    int flipping = 0;           // drops whose last two moves went opposite ways
    double densityRatio = 0.0;  // drops per area at the bottom over that just under the surface
    double height = 0.0;        // the pool's surface above the floor
    double surfaceStd = 0.0;    // standard deviation of the top layer's heights
    int outside = 0;            // drops outside the box
    int inSolid = 0;            // drops whose centre lies in a platform or a wall
    int leftWorld = 0;          // drops that fell out of the world, out of play
    int abovePool = 0;          // drops not in the pool (on a platform, or flying)
};

class BoxScene {
public:
    static constexpr float kWidth = 10.0f;    // inside the walls
    static constexpr float kRadius = 0.08f;
    static constexpr int kRowDrops = 20;
    static constexpr float kPourSpeed = 2.0f;

    // The height `drops` drops fill at rest in the box (packed as the fluid packs them).
    static float restHeight(int drops, float spacing = 2.0f * kRadius) {
        const float area = static_cast<float>(drops) * spacing * spacing * 0.8660254f;
        return area / kWidth;
    }

    // `ceiling`: a closed box; without one, drops thrown over the walls fall out of the
    // world (and out of play) beside it.
    explicit BoxScene(int drops, Mivo::platform::water::WaterSettings settings = {}, bool ceiling = true) : m_drops(drops) {
        using namespace Mivo::platform::physics;
        const float pool = restHeight(drops);
        m_platformBase = pool + 1.2f;
        const float top = m_platformBase + 12.0f;
        const float hw = kWidth * 0.5f;
        auto wall = [this](Vec2 centre, float halfW, float halfH, float angle) {
            PhysicsBody body = world.createBody(BodyDesc::staticAt(centre, angle));
            body.addCollider(ColliderDesc::box(halfW, halfH));
            bodies.push_back(std::move(body));
        };
        wall({0.0f, -0.25f}, hw + 0.5f, 0.25f, 0.0f);               // floor
        if (ceiling) wall({0.0f, top + 0.25f}, hw + 0.5f, 0.25f, 0.0f);
        wall({-hw - 0.25f, top * 0.5f}, 0.25f, top * 0.5f + 0.5f, 0.0f);  // left
        wall({hw + 0.25f, top * 0.5f}, 0.25f, top * 0.5f + 0.5f, 0.0f);   // right
        // Platforms, alternately sloped: the pour runs down all three.
        wall({-1.8f, m_platformBase + 6.6f}, 2.8f, 0.12f, -0.35f);
        wall({1.8f, m_platformBase + 3.8f}, 2.8f, 0.12f, 0.35f);
        wall({-1.8f, m_platformBase + 1.0f}, 2.8f, 0.12f, -0.3f);
        m_top = top;

        settings.storeSize = drops;
        settings.dropRadius = kRadius;
        settings.spawnerPosition = {-2.5f, m_platformBase + 9.0f};
        settings.launchVelocity = {0.0f, -kPourSpeed};
        settings.releaseWidth = static_cast<float>(kRowDrops) * settings.fluid.spacing * kRadius;
        kit = std::make_unique<Mivo::platform::water::WaterKit>(world, settings);
        m_rowDelay = settings.fluid.spacing * kRadius * 0.8660254f / kPourSpeed;
        m_prev.resize(static_cast<std::size_t>(drops));
        m_prev2.resize(static_cast<std::size_t>(drops));
    }

    // Seconds until the last row has left.
    float pourSeconds() const {
        return static_cast<float>((m_drops + kRowDrops - 1) / kRowDrops - 1) * m_rowDelay;
    }

    // One fixed step, with the next row let go when its time has come; returns the seconds
    // the world's step took.
    double step() {
        if (m_released < m_drops && m_clock >= m_nextRow) {
            kit->setDefaultDropCount(std::min(kRowDrops, m_drops - m_released));
            m_released += kit->fullRelease();
            m_nextRow += m_rowDelay;
        }
        m_prev2.swap(m_prev);
        for (int d = 0; d < m_drops; ++d) m_prev[static_cast<std::size_t>(d)] = kit->position(static_cast<unsigned>(d));
        const auto t0 = std::chrono::steady_clock::now();
        world.step();
        const auto t1 = std::chrono::steady_clock::now();
        m_clock += world.timeStep();
        return std::chrono::duration<double>(t1 - t0).count();
    }

    float clock() const { return m_clock; }
    float platformBase() const { return m_platformBase; }
    float top() const { return m_top; }

    // Steps on until `seconds` after the pour.
    void settle(float seconds) {
        const float until = pourSeconds() + seconds;
        while (m_clock < until) step();
    }

    // Below the platforms: in the pool (not on a platform, not flying).
    bool inPool(Vec2 p) const { return p.y < m_platformBase - 0.9f; }

    // How the water still moves, cheaply enough to ask at every step.
    struct Motion {
        double meanSpeed = 0.0, maxSpeed = 0.0;
        int abovePool = 0;
        bool atRest() const { return meanSpeed < 0.01 && maxSpeed < 0.1; }
    };
    Motion motion() const {
        Motion m;
        const auto active = kit->activeDrops();
        for (auto d : active) {
            const Vec2 v = kit->velocity(d);
            const double speed = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
            m.meanSpeed += speed;
            m.maxSpeed = std::max(m.maxSpeed, speed);
            if (!inPool(kit->position(d))) ++m.abovePool;
        }
        if (!active.empty()) m.meanSpeed /= static_cast<double>(active.size());
        return m;
    }

    PoolFigures figures() const {
        PoolFigures f;
        const Motion m = motion();
        f.meanSpeed = m.meanSpeed;
        f.maxSpeed = m.maxSpeed;
        f.abovePool = m.abovePool;
        f.leftWorld = kit->leftWorldCount();
        const float hw = kWidth * 0.5f;
        const auto active = kit->activeDrops();
        std::vector<Vec2> pool;
        pool.reserve(active.size());
        for (auto d : active) {
            const Vec2 p = kit->position(d);
            const Vec2 m1 = p - m_prev[d], m0 = m_prev[d] - m_prev2[d];
            const float still = 1e-4f;  // a tenth of a millimetre a step
            if (m1.x * m0.x + m1.y * m0.y < 0.0f && m1.length() > still && m0.length() > still) ++f.flipping;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < -hw || p.x > hw || p.y < 0.0f || p.y > m_top) ++f.outside;
            for (const auto& body : bodies)
                for (const b2Fixture* fx = body.box2d()->GetFixtureList(); fx; fx = fx->GetNext())
                    if (fx->TestPoint({p.x, p.y})) ++f.inSolid;
            if (inPool(p)) pool.push_back(p);
        }
        if (pool.empty()) return f;

        // The top layer: the highest drop of every column four radii wide that lies in the
        // water (a drop still falling onto the pool is not its surface). A column one drop
        // wide takes the drop under a gap in the top row, a row lower, for the surface;
        // two drops wide, a column always holds a drop of the top row where it has no hole.
        constexpr float kColumn = 4.0f * kRadius;
        const int columns = static_cast<int>(kWidth / kColumn);
        std::vector<float> heights;
        heights.reserve(pool.size());
        for (const Vec2 p : pool) heights.push_back(p.y);
        std::sort(heights.begin(), heights.end());
        const float highest = heights[heights.size() - 1 - std::min<std::size_t>(heights.size() - 1, heights.size() / 50)];
        std::vector<float> topOf(static_cast<std::size_t>(columns), -1.0f);
        for (const Vec2 p : pool) {
            if (p.y > highest + 3.0f * kRadius) continue;
            const int c = std::clamp(static_cast<int>((p.x + hw) / kColumn), 0, columns - 1);
            topOf[static_cast<std::size_t>(c)] = std::max(topOf[static_cast<std::size_t>(c)], p.y);
        }
        double sum = 0.0, sum2 = 0.0;
        int n = 0;
        for (float t : topOf)
            if (t >= 0.0f) sum += t, sum2 += static_cast<double>(t) * t, ++n;
        const double mean = sum / n;
        f.surfaceStd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
        f.height = mean + kRadius;

        // Density from the distances to the six nearest neighbours, in a band at the bottom
        // and one just under the surface, clear of the walls.
        auto meanSpacing = [&pool, hw](float y0, float y1) {
            double total = 0.0;
            int count = 0;
            for (const Vec2 p : pool) {
                if (p.y < y0 || p.y > y1 || std::abs(p.x) > hw - 0.6f) continue;
                float nearest[6] = {1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f};
                for (const Vec2 q : pool) {
                    const float dx = q.x - p.x, dy = q.y - p.y;
                    if (std::abs(dx) > 0.5f || std::abs(dy) > 0.5f || (dx == 0.0f && dy == 0.0f)) continue;
                    float d = std::sqrt(dx * dx + dy * dy);
                    for (float& slot : nearest)
                        if (d < slot) std::swap(d, slot);
                }
                for (float d : nearest) total += std::min(d, 0.5f);
                count += 6;
            }
            return count > 0 ? total / count : 0.0;
        };
        const float rows = 3.0f * 0.8660254f * 2.0f * kRadius;  // three rows deep
        const float depth = static_cast<float>(mean);
        const float band = std::min(rows, 0.5f * depth);
        const double bottom = meanSpacing(0.0f, band);
        // Under the surface: below the top layer, which has neighbours on one side only.
        const double under = meanSpacing(depth - 2.0f * kRadius - band, depth - 1.2f * kRadius);
        if (bottom > 0.0 && under > 0.0) f.densityRatio = (under * under) / (bottom * bottom);
        return f;
    }

    Mivo::platform::physics::PhysicsWorld world;
    std::vector<Mivo::platform::physics::PhysicsBody> bodies;
    std::unique_ptr<Mivo::platform::water::WaterKit> kit;

private:
    int m_drops = 0;
    int m_released = 0;
    float m_platformBase = 0.0f, m_top = 0.0f;
    float m_rowDelay = 0.07f;
    float m_clock = 0.0f, m_nextRow = 0.0f;
    std::vector<Vec2> m_prev, m_prev2;
};

}  // namespace waterbench
