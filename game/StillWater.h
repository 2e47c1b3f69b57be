#pragma once

namespace game {

// Tells when the level's water can no longer reach the tree: it has been let go, no drop is
// waiting in the store, and every drop still in play has been at rest (slower than
// `kRestSpeed`) for `kRestSeconds` on end. Any drop that moves starts the wait again, so a
// trickle that still creeps towards the tree keeps the level open.
class StillWater {
public:
    static constexpr float kRestSpeed = 0.15f;   // world units per second
    static constexpr double kRestSeconds = 1.0;

    // One frame: `fastest` is the speed of the fastest drop in play (0 with none), `waiting`
    // the drops still in the store. True from the frame the water has come to rest.
    bool watch(double frameSeconds, bool released, int waiting, float fastest);
    bool still() const { return m_still; }

private:
    double m_restFor = 0;
    bool m_still = false;
};

}  // namespace game
