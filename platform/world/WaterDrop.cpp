/*
 * Answers for one drop by asking its spawner's kit, and stores no motion of its own; without a
 * spawner or its kit, the drop counts as at rest and not simulated.
 */
#include <mivo/platform/world/WaterDrop.h>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/world/WaterSpawner.h>

namespace Mivo::platform::world {

void WaterDrop::configure(scene::ComponentSettings& s) {
    s.error("a WaterSpawner makes the drops of its store; scene files do not place them");
}

scene::Vec2 WaterDrop::velocity() const {
    const water::WaterKit* kit = m_spawner ? m_spawner->kit() : nullptr;
    // A drop out of play reports zero without the kit being asked for its velocity.
    if (kit == nullptr || !kit->isActive(m_drop)) return {};
    const physics::Vec2 v = kit->velocity(m_drop);
    return {v.x, v.y};
}

bool WaterDrop::simulated() const {
    const water::WaterKit* kit = m_spawner ? m_spawner->kit() : nullptr;
    return kit != nullptr && kit->isActive(m_drop);
}

void WaterDrop::syncActivity() {
    if (m_spawner != nullptr) m_spawner->syncDrop(m_drop);
}

}  // namespace Mivo::platform::world
