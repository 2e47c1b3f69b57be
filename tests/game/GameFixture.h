#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameSetup.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/UiSystem.h>
#include "tests/support/EngineInput.h"
#include "tests/support/TestServices.h"

namespace gametest {

// The game's engine on fake services, with the game's own scenes and tables, on a
// headless 720 x 1280 screen; input goes in as the window would send it.
class GameFixture : public testsupport::ServicesFixture {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        ServicesFixture::SetUp();
        services().resources = std::make_shared<Mivo::platform::EmbeddedResources>(Mivo::platform::embeddedResourceTable());
        m_app = std::make_shared<Mivo::platform::HeadlessAppControl>(720, 1280);
        services().app = m_app;
        m_engine = std::make_unique<Mivo::platform::scene::Engine>();
        m_engine->setScreenSize(720, 1280);
        game::setUpEngine(*m_engine);
    }
    void TearDown() override {
        m_engine.reset();
        ServicesFixture::TearDown();
    }

    void frames(int count, double seconds = kFrame) { testsupport::runFrames(*m_engine, count, seconds); }
    // Holds the pointer at a screen point for `count` frames.
    void hold(Mivo::platform::scene::Vec2 at, int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            m_engine->input().beginFrame();
            m_engine->input().pointerEvent(true, at);
            m_engine->frame(seconds);
        }
    }
    void letGo(Mivo::platform::scene::Vec2 at) {
        m_engine->input().beginFrame();
        m_engine->input().pointerEvent(false, at);
        m_engine->frame(kFrame);
    }
    // Presses and releases the pointer on the centre of a named control.
    void click(const std::string& name) {
        auto at = Mivo::platform::ui::UiSystem::centerOf(*m_engine, name);
        ASSERT_TRUE(at) << name;
        hold(*at, 1);
        letGo(*at);
    }
    // The back key (Escape on the desktop), pressed and released.
    void pressBack() {
        m_engine->input().beginFrame();
        m_engine->input().keyEvent(Mivo::platform::scene::Key::Escape, true);
        m_engine->frame(kFrame);
        m_engine->input().beginFrame();
        m_engine->input().keyEvent(Mivo::platform::scene::Key::Escape, false);
        m_engine->frame(kFrame);
    }

    std::shared_ptr<Mivo::platform::HeadlessAppControl> m_app;
    std::unique_ptr<Mivo::platform::scene::Engine> m_engine;
};

}  // namespace gametest
