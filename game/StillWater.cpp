#include "game/StillWater.h"

namespace game {

bool StillWater::watch(double frameSeconds, const Frame& water) {
    if (!water.released || water.waiting > 0) {
        m_restFor = m_settledFor = 0;
        m_still = false;
        return false;
    }
    m_restFor = water.fastest < kRestSpeed ? m_restFor + frameSeconds : 0;
    m_settledFor = water.headway == 0 && !water.drank ? m_settledFor + frameSeconds : 0;
    // The small allowance keeps a whole number of 1/60 s frames from falling just short.
    m_still = m_restFor + 1e-9 >= kRestSeconds || m_settledFor + 1e-9 >= kSettleSeconds;
    return m_still;
}

}  // namespace game
