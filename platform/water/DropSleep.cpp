#include <mivo/platform/water/DropSleep.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Mivo::platform::water {
namespace {

// Cells counted to a million each way at most: far beyond any scene, and no overflow.
constexpr float kCellLimit = 1.0e6f;
// A box covering more cells than this wakes every sleeper instead of being drawn.
constexpr std::int64_t kMaxBoxCells = 4096;

}  // namespace

void DropSleep::setSettings(const Settings& settings) {
    m_settings = settings;
    m_invCell = 1.0f / std::max(settings.cell, 1e-4f);
    m_sleepAt = settings.sleepSpeed > 0.0f ? static_cast<std::uint16_t>(std::clamp(settings.sleepSteps, 1, 0xFFFE))
                                           : std::uint16_t{0xFFFF};
}

void DropSleep::resize(std::size_t slots) {
    m_calm.assign(slots, 0);
    m_cellX.assign(slots, 0);
    m_cellY.assign(slots, 0);
    m_body.assign(slots, kAwake);
    m_bodyWake.assign(slots, 0);
    m_parent.reserve(slots);
    m_calmBody.reserve(slots);
    m_calmDrop.reserve(slots);
    m_border.reserve(slots);
    m_calmBefore.reserve(slots + 1);
    m_cells.assign(std::size_t{1} << kTableBits, Cell{});
    m_stamp = 0;
    m_wakePoints.clear();
    m_wakeBoxes.clear();
    m_pendingBodies.clear();
    m_wakeAll = false;
    m_wakePoints.reserve(64);
    m_wakeBoxes.reserve(16);
    m_pendingBodies.reserve(64);
}

void DropSleep::wakeAll() {
    std::fill(m_calm.begin(), m_calm.end(), std::uint16_t{0});
    std::fill(m_body.begin(), m_body.end(), kAwake);
    m_wakePoints.clear();
    m_wakeBoxes.clear();
    m_pendingBodies.clear();
}

void DropSleep::wake(std::uint32_t slot) {
    m_calm[slot] = 0;
    const std::uint32_t body = m_body[slot];
    if (body == kAwake) return;
    m_body[slot] = kAwake;
    if (m_pendingBodies.size() < m_pendingBodies.capacity())
        m_pendingBodies.push_back(body);
    else
        m_wakeAll = true;
}

void DropSleep::wakeNear(Vec2 point) {
    // Many points at once (a whole pool leaving play) are as good as waking everything.
    if (m_wakePoints.size() < m_wakePoints.capacity())
        m_wakePoints.push_back(point);
    else
        m_wakeAll = true;
}

void DropSleep::wakeIn(float minX, float minY, float maxX, float maxY) {
    if (m_wakeBoxes.size() < m_wakeBoxes.capacity())
        m_wakeBoxes.push_back({minX, minY, maxX, maxY});
    else
        m_wakeAll = true;
}

std::int32_t DropSleep::cellOf(float v) const {
    const float c = std::floor(v * m_invCell);
    // NaN and the far away share the last cell: conservative, never undefined.
    if (!(c > -kCellLimit)) return -static_cast<std::int32_t>(kCellLimit);
    if (!(c < kCellLimit)) return static_cast<std::int32_t>(kCellLimit);
    return static_cast<std::int32_t>(c);
}

void DropSleep::mark(std::uint8_t flags, Vec2 p) {
    const std::int32_t cx = cellOf(p.x), cy = cellOf(p.y);
    for (std::int32_t dy = -1; dy <= 1; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx) markCell(cx + dx, cy + dy, flags);
}

void DropSleep::select(std::span<const std::uint32_t> active, std::span<const Vec2> positions,
                       std::span<const Vec2> velocities, float dt, std::vector<std::uint32_t>& working,
                       std::vector<std::uint32_t>& resting) {
    working.clear();
    resting.clear();
    if (m_sleepAt == 0xFFFF) {
        working.assign(active.begin(), active.end());
        m_wakePoints.clear();
        m_wakeBoxes.clear();
        m_pendingBodies.clear();
        return;
    }
    if (m_wakeAll) {
        wakeAll();
        m_wakeAll = false;
    }
    // Nothing asleep (water on the move): nothing to mark.
    bool anySleeping = false;
    for (const std::uint32_t s : active) anySleeping = anySleeping || asleep(s);
    if (!anySleeping) {
        working.assign(active.begin(), active.end());
        m_wakePoints.clear();
        m_wakeBoxes.clear();
        m_pendingBodies.clear();
        return;
    }
    if (++m_stamp == 0) {
        std::fill(m_cells.begin(), m_cells.end(), Cell{});
        std::fill(m_bodyWake.begin(), m_bodyWake.end(), 0u);
        m_stamp = 1;
    }
    m_filled = 0;
    m_overflow = false;
    // The awake drops mark the cells around them as near; a fast one marks as woken every
    // cell it may reach in this step, and a ring more.
    const float wake2 = m_settings.wakeSpeed * m_settings.wakeSpeed;
    const float cell = std::max(m_settings.cell, 1e-4f);
    std::int32_t lastX = std::numeric_limits<std::int32_t>::min(), lastY = lastX;
    for (const std::uint32_t s : active) {
        if (asleep(s)) continue;
        working.push_back(s);
        const Vec2 p = positions[s];
        const Vec2 v = velocities[s];
        const float v2 = v.x * v.x + v.y * v.y;
        if (!(v2 > wake2)) {
            // Drops let go together lie together: a cell just marked is not marked again.
            const std::int32_t cx = cellOf(p.x), cy = cellOf(p.y);
            if (cx == lastX && cy == lastY) continue;
            lastX = cx, lastY = cy;
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) markCell(cx + dx, cy + dy, kNear);
            continue;
        }
        const float travel = std::min(std::sqrt(v2) * dt, 8.0f * cell);
        const auto ring = static_cast<std::int32_t>(std::ceil(travel * m_invCell)) + 1;
        const std::int32_t cx = cellOf(p.x), cy = cellOf(p.y);
        for (std::int32_t dy = -ring; dy <= ring; ++dy)
            for (std::int32_t dx = -ring; dx <= ring; ++dx) markCell(cx + dx, cy + dy, kNear | kWoken);
    }
    for (const Vec2 p : m_wakePoints) mark(kWoken, p);
    bool everything = false;
    for (const Box& b : m_wakeBoxes) {
        const std::int32_t x0 = cellOf(b.minX) - 1, x1 = cellOf(b.maxX) + 1;
        const std::int32_t y0 = cellOf(b.minY) - 1, y1 = cellOf(b.maxY) + 1;
        if (static_cast<std::int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxBoxCells) {
            everything = true;
            continue;
        }
        for (std::int32_t cy = y0; cy <= y1; ++cy)
            for (std::int32_t cx = x0; cx <= x1; ++cx) markCell(cx, cy, kWoken);
    }
    m_wakePoints.clear();
    m_wakeBoxes.clear();
    for (const std::uint32_t body : m_pendingBodies) m_bodyWake[body] = m_stamp;
    m_pendingBodies.clear();
    // A sleeper in a woken cell, or near an awake drop, wakes its whole body.
    for (const std::uint32_t s : active) {
        if (!asleep(s)) continue;
        if (everything || marked(m_cellX[s], m_cellY[s]) != 0) m_bodyWake[m_body[s]] = m_stamp;
    }
    // The woken bodies' drops mark their own cells near: the sleepers of other bodies beside
    // them must hold them in this step (and wake in the next).
    for (const std::uint32_t s : active) {
        if (!asleep(s) || m_bodyWake[m_body[s]] != m_stamp) continue;
        m_calm[s] = 0;
        m_body[s] = kAwake;
        working.push_back(s);
        mark(kNear, positions[s]);
    }
    for (const std::uint32_t s : active) {
        if (!asleep(s)) continue;
        if ((marked(m_cellX[s], m_cellY[s]) & kNear) != 0)
            working.push_back(s);
        else
            resting.push_back(s);
    }
}

std::uint32_t DropSleep::root(std::uint32_t* parent, std::uint32_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

void DropSleep::settle(std::span<const std::uint32_t> working, std::span<const std::uint32_t> runStart,
                       std::span<const std::uint32_t> partners, std::span<const std::uint8_t> fixed,
                       std::span<const Vec2> positions, std::span<Vec2> velocities) {
    if (m_sleepAt == 0xFFFF) return;
    const float sleep2 = m_settings.sleepSpeed * m_settings.sleepSpeed;
    const std::size_t n = working.size();
    // Per working index: 1 when the drop has been calm long enough (a fixed one never is).
    // (Through local pointers: a byte stored through a member makes the compiler load every
    // member again.)
    m_calmDrop.resize(n);
    std::uint8_t* calmDrop = m_calmDrop.data();
    std::uint16_t* calmSteps = m_calm.data();
    const std::uint16_t sleepAt = m_sleepAt;
    // In place, not on the workers: the counters and the velocities are the drops' own, in
    // the order of their slots, which the working order scatters; split over the workers,
    // every cache line of them was written by several cores (five times the cost of one
    // thread at 10000 drops in play).
    const std::uint32_t* slots = working.data();
    const std::uint8_t* fixedAt = fixed.data();
    const Vec2* speeds = velocities.data();
    // With the calm drops counted up to each working index: whether any lies in a range.
    m_calmBefore.resize(n + 1);
    std::uint32_t* calmBefore = m_calmBefore.data();
    std::uint32_t calmSoFar = 0;
    for (std::size_t k = 0; k < n; ++k) {
        calmDrop[k] = 0;
        calmBefore[k] = calmSoFar;
        if (fixedAt[k]) continue;
        std::uint16_t& calm = calmSteps[slots[k]];
        const Vec2 v = speeds[slots[k]];
        if (!(v.x * v.x + v.y * v.y < sleep2))
            calm = 0;
        else if (calm < sleepAt)
            ++calm;
        calmDrop[k] = calm >= sleepAt ? 1 : 0;
        calmSoFar += calmDrop[k];
    }
    calmBefore[n] = calmSoFar;
    if (calmSoFar == 0) return;
    // The bodies of awake water: drops joined through their pairs (the fixed sleepers
    // beside them belong to bodies of their own). A body whose drops are all calm sleeps.
    // Only pairs of two calm drops are joined (most pairs of moving water need no look-up):
    // a calm drop paired with one that is not marks its body awake, and a drop that is not
    // calm never sleeps. A body of calm drops without a mark is then exactly a body whose
    // drops are all calm, with the same lowest index at its root.
    m_parent.resize(n);
    m_border.assign(n, 0);
    std::uint32_t* parent = m_parent.data();
    std::uint8_t* border = m_border.data();
    for (std::size_t k = 0; k < n; ++k) parent[k] = static_cast<std::uint32_t>(k);
    for (std::size_t i = 0; i < n; ++i) {
        if (fixed[i] || runStart[i] == runStart[i + 1]) continue;
        const std::uint8_t ci = calmDrop[i];
        // A drop that is not calm, with no calm drop among its partners (which follow it in
        // the working order, the farthest last), marks nothing: most of moving water.
        if (ci == 0 && calmBefore[partners[runStart[i + 1] - 1] + 1] == calmBefore[i + 1]) continue;
        for (std::uint32_t p = runStart[i]; p < runStart[i + 1]; ++p) {
            const std::uint32_t j = partners[p];
            if (fixed[j]) continue;
            const std::uint8_t cj = calmDrop[j];
            if ((ci & cj) == 0) {
                border[i] |= static_cast<std::uint8_t>(ci ^ cj);
                border[j] |= static_cast<std::uint8_t>(ci ^ cj);
                continue;
            }
            const std::uint32_t a = root(parent, static_cast<std::uint32_t>(i)), b = root(parent, j);
            // The lower index roots the joined body: the same bodies on every run.
            if (a < b)
                parent[b] = a;
            else if (b < a)
                parent[a] = b;
        }
    }
    m_calmBody.assign(n, 1);
    std::uint8_t* calmBody = m_calmBody.data();
    for (std::size_t k = 0; k < n; ++k)
        if (calmDrop[k] && border[k]) calmBody[root(parent, static_cast<std::uint32_t>(k))] = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (!calmDrop[k]) continue;
        const std::uint32_t r = root(parent, static_cast<std::uint32_t>(k));
        if (!calmBody[r]) continue;
        const std::uint32_t s = working[k];
        m_body[s] = working[r];
        velocities[s] = {};
        const Vec2 p = positions[s];
        m_cellX[s] = cellOf(p.x);
        m_cellY[s] = cellOf(p.y);
    }
}

}  // namespace Mivo::platform::water
