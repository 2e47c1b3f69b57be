#include "tests/support/EngineFixture.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace testsupport {

void EngineFixture::SetUp() {
    ServicesFixture::SetUp();
    services().app = std::make_shared<platform::HeadlessAppControl>(720, 1280);
    m_engine = std::make_unique<platform::scene::Engine>();
    m_engine->setScreenSize(720, 1280);
    platform::ui::registerWidgets(m_engine->registry());
    m_engine->addSystem(std::make_shared<platform::ui::UiSystem>());
}

void EngineFixture::TearDown() {
    m_engine.reset();
    ServicesFixture::TearDown();
}

void EngineFixture::setScene(const std::string& name, const std::string& json) {
    m_resources->set("scenes/" + name, json);
    if (std::find(m_buildList.begin(), m_buildList.end(), name) == m_buildList.end()) m_buildList.push_back(name);
    m_engine->setBuildList(m_buildList);
}

void EngineFixture::frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        m_engine->input().beginFrame();
        m_engine->frame(seconds);
    }
}

void EngineFixture::clickAt(platform::scene::Vec2 point) {
    m_engine->input().beginFrame();
    m_engine->input().pointerEvent(true, point);
    m_engine->frame(1.0 / 60.0);
    m_engine->input().beginFrame();
    m_engine->input().pointerEvent(false, point);
    m_engine->frame(1.0 / 60.0);
}

void EngineFixture::click(const std::string& name) {
    auto at = platform::ui::UiSystem::centerOf(*m_engine, name);
    ASSERT_TRUE(at.has_value()) << "no object " << name << " on the screen";
    clickAt(*at);
}

}  // namespace testsupport
