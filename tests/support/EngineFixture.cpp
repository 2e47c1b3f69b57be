/*
 * Gives each test a headless app and an engine of the same 720 x 1280 size, on top of the fake
 * services of the base fixture. Scenes go into the fixture's resources and the engine's build
 * list, and input and frames are passed on to the free helpers of EngineInput.
 */
#include "tests/support/EngineFixture.h"

#include <algorithm>

#include <mivo/platform/ui/UiSystem.h>
#include "tests/support/EngineInput.h"

namespace testsupport {

void EngineFixture::SetUp() {
    ServicesFixture::SetUp();
    services().app = std::make_shared<Mivo::platform::HeadlessAppControl>(720, 1280);
    m_engine = std::make_unique<Mivo::platform::scene::Engine>();
    m_engine->setScreenSize(720, 1280);
    Mivo::platform::ui::registerWidgets(m_engine->registry());
    m_engine->addSystem(std::make_shared<Mivo::platform::ui::UiSystem>());
}

void EngineFixture::TearDown() {
    // The engine goes first, while the services it was set up on still exist.
    m_engine.reset();
    ServicesFixture::TearDown();
}

void EngineFixture::setScene(const std::string& name, const std::string& json) {
    m_resources->set("scenes/" + name, json);
    // Setting a scene again replaces its text but keeps its first place in the list.
    if (std::find(m_buildList.begin(), m_buildList.end(), name) == m_buildList.end()) m_buildList.push_back(name);
    m_engine->setBuildList(m_buildList);
}

void EngineFixture::frames(int count, double seconds) { runFrames(*m_engine, count, seconds); }

void EngineFixture::clickAt(Mivo::platform::scene::Vec2 point) { testsupport::clickAt(*m_engine, point); }

void EngineFixture::click(const std::string& name) { clickNamed(*m_engine, name); }

}  // namespace testsupport
