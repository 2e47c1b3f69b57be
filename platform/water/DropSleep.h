#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <mivo/platform/physics/PhysicsTypes.h>

namespace Mivo::platform::water {

using physics::Vec2;

// Which drops sleep. Water sleeps a body at a time: once every drop of a body of water
// (the drops joined through neighbours) has moved slower than the sleep speed for the sleep
// time, the body falls asleep: its drops stay where they are, at rest, and the fluid's
// steps leave them out. A drop of it woken wakes the whole body, and a body is woken by
// any drop awake beside it: so no drop of a body ever lies still while its neighbours
// move (a drop pressed against still ones takes their share of every push and is shot
// out of the water). Settled water then costs almost nothing, and it lies still instead
// of trembling.
//
// A sleeping body wakes when a drop comes near (a fast one from as far as it may reach in
// the step), when a collider that moves comes near, when a drop near it leaves play, when
// everything is woken (the solids changed, gravity turned) and when one of its drops is
// let go or put back in play. For the step in which it wakes, the sleepers of other
// bodies beside it take part as fixed neighbours; the next step they wake too.
//
// "Near" is read from a grid of cells one interaction range wide, kept in a fixed hash table
// (open addressing, each entry holding its cell) marked with a stamp per step (no clearing,
// no allocation): a drop marks its cell and the eight around it, so every drop within range
// of it is found, and only those: water moving elsewhere (drops falling past a sleeping
// pool) never wakes a sleeper by sharing a table entry with its cell. A step that would
// fill the table past three quarters counts every cell as marked: more is woken, never
// less. The same positions give the same sleepers on every run.
class DropSleep {
public:
    struct Settings {
        float cell = 0.24f;        // the fluid's interaction range
        float sleepSpeed = 0.0f;   // units per second; 0: no drop ever sleeps
        int sleepSteps = 30;       // steps in a row under the sleep speed before a drop sleeps
        // A drop this fast wakes the sleepers it may reach within the step (slower ones
        // wake those within range).
        float wakeSpeed = 1.0f;
    };

    void setSettings(const Settings& settings);
    const Settings& settings() const { return m_settings; }
    void resize(std::size_t slots);

    bool asleep(std::uint32_t slot) const { return m_body[slot] != kAwake; }
    // The drop is awake from now on and counts its calm steps from 0; a sleeping drop's
    // body wakes in the next selection.
    void wake(std::uint32_t slot);
    void wakeAll();
    // Sleepers near this point, or within this box, wake in the next selection.
    void wakeNear(Vec2 point);
    void wakeIn(float minX, float minY, float maxX, float maxY);

    // Sorts the drops in play for the coming step: `working` gets the awake drops, then
    // the sleepers near them (which take part as fixed neighbours); `resting` gets the
    // sleepers left out. `positions` and `velocities` are indexed by slot.
    void select(std::span<const std::uint32_t> active, std::span<const Vec2> positions, std::span<const Vec2> velocities,
                float dt, std::vector<std::uint32_t>& working, std::vector<std::uint32_t>& resting);

    // After the step: counts the awake drops' calm steps, and puts to sleep every body of
    // awake drops that are all calm (their velocities zeroed). The step's working set is
    // given in its own order with its pairs: the pairs of working index i are
    // [runStart[i], runStart[i + 1]) of `partners` (working indices), `fixed` per index.
    void settle(std::span<const std::uint32_t> working, std::span<const std::uint32_t> runStart,
                std::span<const std::uint32_t> partners, std::span<const std::uint8_t> fixed,
                std::span<const Vec2> positions, std::span<Vec2> velocities);

private:
    static constexpr std::uint32_t kTableBits = 14;
    static constexpr std::uint32_t kTableMask = (1u << kTableBits) - 1;
    std::uint32_t entry(std::int32_t cx, std::int32_t cy) const {
        const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
        return (h ^ (h >> kTableBits)) & kTableMask;
    }
    std::int32_t cellOf(float v) const;
    // The cells marked in this step: near an awake drop, or woken.
    static constexpr std::uint8_t kNear = 1, kWoken = 2;
    static constexpr std::uint32_t kMaxFill = (1u << kTableBits) / 4 * 3;
    struct Cell {
        std::uint32_t stamp = 0;
        std::int32_t x = 0, y = 0;
        std::uint8_t flags = 0;
    };
    void markCell(std::int32_t cx, std::int32_t cy, std::uint8_t flags) {
        if (m_overflow) return;
        for (std::uint32_t e = entry(cx, cy);; e = (e + 1) & kTableMask) {
            Cell& c = m_cells[e];
            if (c.stamp != m_stamp) {
                c = {m_stamp, cx, cy, flags};
                if (++m_filled > kMaxFill) m_overflow = true;
                return;
            }
            if (c.x == cx && c.y == cy) {
                c.flags |= flags;
                return;
            }
        }
    }
    std::uint8_t marked(std::int32_t cx, std::int32_t cy) const {
        if (m_overflow) return kNear | kWoken;
        for (std::uint32_t e = entry(cx, cy);; e = (e + 1) & kTableMask) {
            const Cell& c = m_cells[e];
            if (c.stamp != m_stamp) return 0;
            if (c.x == cx && c.y == cy) return c.flags;
        }
    }
    void mark(std::uint8_t flags, Vec2 p);

    static constexpr std::uint32_t kAwake = 0xFFFFFFFFu;
    static std::uint32_t root(std::uint32_t* parent, std::uint32_t i);

    Settings m_settings;
    float m_invCell = 1.0f;
    std::uint16_t m_sleepAt = 0xFFFF;
    std::vector<std::uint16_t> m_calm;      // per slot: steps in a row under the sleep speed
    // Per slot: kAwake, or the body it sleeps with (a slot of that body).
    std::vector<std::uint32_t> m_body;
    std::vector<std::uint32_t> m_bodyWake;  // per body: the stamp of the selection that wakes it
    std::vector<std::uint32_t> m_pendingBodies;  // bodies woken between selections
    std::vector<std::uint32_t> m_parent;    // per working index: the union-find of bodies
    std::vector<std::uint8_t> m_calmBody;   // per working index (a root's): all of its body calm
    std::vector<std::uint8_t> m_calmDrop;   // per working index: calm long enough to sleep
    std::vector<std::uint32_t> m_calmBefore;  // per working index: the calm drops before it
    std::vector<std::uint8_t> m_border;     // per working index: calm, paired with a drop that is not
    std::vector<std::int32_t> m_cellX, m_cellY;  // per sleeping slot: its cell
    std::vector<Cell> m_cells;              // the table of cells marked, by the stamp of the step
    std::uint32_t m_stamp = 0;
    std::uint32_t m_filled = 0;             // entries taken in this step
    bool m_overflow = false;                // this step's marks filled the table: all count
    std::vector<Vec2> m_wakePoints;
    struct Box {
        float minX, minY, maxX, maxY;
    };
    std::vector<Box> m_wakeBoxes;
    bool m_wakeAll = false;
};

}  // namespace Mivo::platform::water
