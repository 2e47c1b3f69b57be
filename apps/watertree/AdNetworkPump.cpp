#include "apps/watertree/AdNetworkPump.h"

#include "platform/adnetworks/AdNetworks.h"

void AdNetworkPump::beforeUpdate(platform::scene::Engine& engine) {
    (void)engine;
    platform::adnetworks::adNetworks().update();
    if (m_presenter) m_presenter->update();
}
