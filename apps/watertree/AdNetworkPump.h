#pragma once

#include <memory>

#include "platform/adnetworks/OverlayAdPresenter.h"
#include "platform/scene/EngineSystem.h"

// Runs the sandbox ad networks in the game's frame loop: once per frame the
// video network delivers its events and the ads on screen count down. (The
// TopOn and AdMob callbacks reach the main thread through the main-thread
// queue, which the engine runs earlier in the frame.)
class AdNetworkPump final : public platform::scene::EngineSystem {
public:
    explicit AdNetworkPump(std::shared_ptr<platform::adnetworks::OverlayAdPresenter> presenter)
        : m_presenter(std::move(presenter)) {}
    void beforeUpdate(platform::scene::Engine& engine) override;

private:
    std::shared_ptr<platform::adnetworks::OverlayAdPresenter> m_presenter;
};
