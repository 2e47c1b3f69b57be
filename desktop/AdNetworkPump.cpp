/*
 * Moves the ad networks on by a frame, first advancing their game clock if one was given.
 */
#include <mivo/desktop/AdNetworkPump.h>

#include <cmath>

#include <mivo/platform/scene/Engine.h>

namespace Mivo::desktop {

using namespace Mivo::platform;
using namespace Mivo::sandbox::adnetworks;

void AdNetworkPump::beforeUpdate(scene::Engine& engine) {
    if (m_clock) {
        // Frames of 16.67 ms advance the clock by 16, 17, 17: the fraction carries over.
        m_carryMs += engine.time().frameTime() * 1000.0;
        const double whole = std::floor(m_carryMs);
        m_carryMs -= whole;
        m_clock->advance(static_cast<std::int64_t>(whole));
        m_networks->settle();
    }
    m_networks->update();
    if (m_presenter) m_presenter->update();
}

}  // namespace Mivo::desktop
