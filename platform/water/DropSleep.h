#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace platform::water {

using physics::Vec2;

// Which drops sleep. A drop that has moved slower than the sleep speed for the sleep time
// falls asleep: it stays where it is, at rest, and the fluid's steps leave it out, except
// as a fixed neighbour of the drops awake beside it. Settled water then costs almost
// nothing, and it lies still instead of trembling.
//
// A sleeping drop wakes when a fast drop comes near, when a collider that moves comes near,
// when a drop near it leaves play, when everything is woken (the solids changed, gravity
// turned) and when it is let go or put back in play.
//
// "Near" is read from a grid of cells one interaction range wide, hashed into a fixed table
// and marked with a stamp per step (no clearing, no allocation): a drop marks its cell and
// the eight around it, so every drop within range of it is found. Two cells sharing a
// table entry only make a drop count as near when it is not: more is woken or kept as a
// neighbour, never less. The same positions give the same sleepers on every run.
class DropSleep {
public:
    struct Settings {
        float cell = 0.24f;        // the fluid's interaction range
        float sleepSpeed = 0.0f;   // units per second; 0: no drop ever sleeps
        int sleepSteps = 30;       // steps in a row under the sleep speed before a drop sleeps
        // A drop this fast wakes the sleepers near it. A drop beside one that just fell
        // asleep takes the pair's whole correction and jumps at about half a unit per
        // second: slower than this it must not wake them, or settled water wakes itself
        // over and over.
        float wakeSpeed = 1.0f;
    };

    void setSettings(const Settings& settings);
    const Settings& settings() const { return m_settings; }
    void resize(std::size_t slots);

    bool asleep(std::uint32_t slot) const { return m_calm[slot] >= m_sleepAt; }
    // The drop is awake from now on and counts its calm steps from 0.
    void wake(std::uint32_t slot) { m_calm[slot] = 0; }
    void wakeAll();
    // Sleepers near this point, or within this box, wake in the next selection.
    void wakeNear(Vec2 point);
    void wakeIn(float minX, float minY, float maxX, float maxY);

    // Sorts the drops in play for the coming step: `working` gets the awake drops, then
    // the sleepers near them (which take part as fixed neighbours); `resting` gets the
    // sleepers left out. `positions` and `velocities` are indexed by slot.
    void select(std::span<const std::uint32_t> active, std::span<const Vec2> positions, std::span<const Vec2> velocities,
                float dt, std::vector<std::uint32_t>& working, std::vector<std::uint32_t>& resting);

    // After the step: counts the awake drops' calm steps; a drop that falls asleep has its
    // velocity zeroed. `working` is the selection of the step.
    void settle(std::span<const std::uint32_t> working, std::span<const Vec2> positions, std::span<Vec2> velocities);

private:
    static constexpr std::uint32_t kTableBits = 14;
    static constexpr std::uint32_t kTableMask = (1u << kTableBits) - 1;
    std::uint32_t entry(std::int32_t cx, std::int32_t cy) const {
        const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
        return (h ^ (h >> kTableBits)) & kTableMask;
    }
    std::int32_t cellOf(float v) const;
    void mark(std::vector<std::uint32_t>& table, Vec2 p);

    Settings m_settings;
    float m_invCell = 1.0f;
    std::uint16_t m_sleepAt = 0xFFFF;
    std::vector<std::uint16_t> m_calm;      // per slot: steps in a row under the sleep speed
    std::vector<std::uint32_t> m_entry;     // per sleeping slot: its cell's table entry
    std::vector<std::uint32_t> m_near, m_wake;  // per table entry: the stamp of the step that marked it
    std::uint32_t m_stamp = 0;
    std::vector<Vec2> m_wakePoints;
    struct Box {
        float minX, minY, maxX, maxY;
    };
    std::vector<Box> m_wakeBoxes;
    bool m_wakeAll = false;
};

}  // namespace platform::water
