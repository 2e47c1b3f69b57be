#include "game/StillWater.h"

namespace game {

bool StillWater::watch(double frameSeconds, bool released, int waiting, float fastest) {
    if (!released || waiting > 0 || fastest >= kRestSpeed) {
        m_restFor = 0;
        m_still = false;
        return false;
    }
    m_restFor += frameSeconds;
    m_still = m_restFor + 1e-9 >= kRestSeconds;
    return m_still;
}

}  // namespace game
