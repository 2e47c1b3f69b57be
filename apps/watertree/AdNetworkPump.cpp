/*
 * Moves the ad networks on by one frame: the game-time clock first, when there is one, then the
 * networks' events, then the ads on screen.
 */
#include "apps/watertree/AdNetworkPump.h"

#include "sandbox/adnetworks/AdNetworks.h"

#include <cmath>

#include "platform/scene/Engine.h"

void AdNetworkPump::beforeUpdate(platform::scene::Engine& engine) {
    auto& networks = platform::adnetworks::adNetworks();
    if (m_clock) {
        // The clock takes whole milliseconds, so the fraction is carried: frames of 16.67 ms
        // advance it by 16, then 17.
        m_carryMs += engine.time().frameTime() * 1000.0;
        const double whole = std::floor(m_carryMs);
        m_carryMs -= whole;
        m_clock->advance(static_cast<std::int64_t>(whole));
        networks.settle();
    }
    networks.update();
    if (m_presenter) m_presenter->update();
}
