#include "game/SaveNotice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/platform/ui/Text.h>
#include "sdk/testing/ResetProcessState.h"
#include "tests/game/GameFixture.h"

namespace {

class SaveNoticeTest : public gametest::GameFixture {
protected:
    std::string shown() { return m_engine->find("SaveNotice")->getComponent<Mivo::platform::ui::Text>()->text(); }
};

// The player hears once a run that progress could not be kept, in whatever scene it
// happens; a sound store says nothing.
TEST_F(SaveNoticeTest, OnceARunWhenProgressCouldNotBeKept) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Mivo::platform::SettingsStore>()> store;
        std::string notice;  // empty: none
    };
    const auto damaged = [this] {
        std::ofstream(m_dir / "settings.db", std::ios::binary) << "not a database at all";
        return std::shared_ptr<Mivo::platform::SettingsStore>(Mivo::platform::SettingsStore::open(m_dir / "settings.db"));
    };
    const auto noFolder = [this] {
        std::ofstream(m_dir / "file") << "where the data folder should be";
        return std::shared_ptr<Mivo::platform::SettingsStore>(Mivo::platform::SettingsStore::open(m_dir / "file" / "settings.db"));
    };
    const std::vector<Case> cases = {
        {"a sound store", [] { return Mivo::platform::SettingsStore::inMemory(); }, ""},
        {"writes that fail", noFolder, "Your progress could not be saved on this device."},
        {"a damaged store moved aside", damaged, "Saved progress was damaged and has been reset."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game::SaveNotice::resetForTests();
        services().settings = c.store();
        ASSERT_TRUE(m_engine->loadSceneNow("Splash"));
        frames(2);  // the SDK's start writes the run counter
        EXPECT_EQ(shown(), c.notice);
        frames(static_cast<int>(game::SaveNotice::kSeconds * 60) + 2);
        EXPECT_EQ(shown(), "") << "it goes after a while";
        // A later failure in another scene says nothing more: once a run.
        ASSERT_TRUE(m_engine->loadSceneNow("Menu"));
        services().settings->setInt("Level", 3);
        frames(2);
        EXPECT_EQ(shown(), "");
        EXPECT_EQ(game::SaveNotice::shownThisRun(), !c.notice.empty());
        m_engine = std::make_unique<Mivo::platform::scene::Engine>();
        m_engine->setScreenSize(720, 1280);
        game::setUpEngine(*m_engine);
        Mivo::testing::resetProcessState();
    }
}

}  // namespace
