#pragma once

namespace game {

// Tells when the level's water can no longer reach the tree. It must have been let go with no
// drop waiting in the store, and then either
// - every drop in play has been at rest (slower than `kRestSpeed`) for `kRestSeconds` on end, or
// - for `kSettleSeconds` on end the tree drank nothing and no drop in play made headway (got
//   `DropHeadway::kDistance` from where it last did): a drop balanced on a plank's tip or a few
//   caught in a corner may tremble faster than `kRestSpeed` for ever, but go nowhere.
// A drop that moves on (or the tree drinking) starts the wait again, so a trickle that still
// creeps towards the tree keeps the level open.
class StillWater {
public:
    static constexpr float kRestSpeed = 0.15f;  // world units per second
    static constexpr double kRestSeconds = 1.0;
    static constexpr double kSettleSeconds = 3.0;

    // One frame's figures of the water.
    struct Frame {
        bool released = false;
        int waiting = 0;      // drops still in the store
        float fastest = 0;    // speed of the fastest drop in play (0 with none)
        int headway = 0;      // drops in play that made headway this frame
        bool drank = false;   // the tree drank this frame
    };

    // True from the frame the water has nothing left to do.
    bool watch(double frameSeconds, const Frame& water);
    bool still() const { return m_still; }

private:
    double m_restFor = 0;
    double m_settledFor = 0;
    bool m_still = false;
};

}  // namespace game
