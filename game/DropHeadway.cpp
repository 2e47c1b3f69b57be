/*
 * Keeps one reference point per drop, indexed by its number, and grows the list on demand.
 */
#include "game/DropHeadway.h"

namespace game {

bool DropHeadway::moved(std::uint32_t drop, Mivo::platform::physics::Vec2 at) {
    if (drop >= m_from.size()) m_from.resize(drop + 1);
    std::optional<Mivo::platform::physics::Vec2>& from = m_from[drop];
    if (from && (at - *from).length() < kDistance) return false;
    // Moved only on headway, so slow drift adds up: 0.2 from the point is false, 0.4 from that
    // same point is true.
    from = at;
    return true;
}

}  // namespace game
