#include "game/SaveNotice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include "game/GameSetup.h"
#include "game/TreeWater.h"
#include <mivo/platform/core/OverlayHost.h>
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/platform/ui/Text.h>
#include "sdk/testing/ResetProcessState.h"
#include "tests/game/GameFixture.h"

namespace {

using Mivo::platform::OverlayContent;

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
    const auto lastRunLost = [this] {
        Mivo::platform::SettingsStore::open(m_dir / "settings.db")->setInt("Level", 3);
        std::ofstream(m_dir / "settings.db.unsaved").flush();  // what a failed write leaves
        return std::shared_ptr<Mivo::platform::SettingsStore>(Mivo::platform::SettingsStore::open(m_dir / "settings.db"));
    };
    const auto levelStillReads = [this] {
        std::filesystem::remove(m_dir / "settings.db");
        sqlite3* db = nullptr;
        sqlite3_open((m_dir / "settings.db").c_str(), &db);
        // No unique key: a store of another shape, whose rows still read.
        sqlite3_exec(db, "CREATE TABLE prefs(key TEXT, ival INTEGER, sval TEXT); INSERT INTO prefs VALUES('Level', 7, NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return std::shared_ptr<Mivo::platform::SettingsStore>(Mivo::platform::SettingsStore::open(m_dir / "settings.db"));
    };
    const std::vector<Case> cases = {
        {"a sound store", [] { return Mivo::platform::SettingsStore::inMemory(); }, ""},
        {"the last run could not write", lastRunLost, "Your last progress could not be kept on this device."},
        {"a damaged store whose level still read", levelStillReads, "Saved progress was damaged; level 7 was kept."},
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

// The disk fills during a level: the win cannot be kept. The win card says so itself, and
// the notice waits under the level-end ad and the card until it has been seen for its
// time; the next start says that the last progress was not kept.
TEST_F(SaveNoticeTest, AWinThatCouldNotBeKeptIsToldWhereThePlayerLooks) {
    game::SaveNotice::resetForTests();
    const auto file = m_dir / "settings.db";
    services().settings = Mivo::platform::SettingsStore::open(file);
    auto overlays = std::make_shared<Mivo::platform::RecordingOverlayHost>();
    services().overlays = overlays;
    ASSERT_TRUE(m_engine->loadSceneNow("Splash"));
    frames(2);
    ASSERT_EQ(shown(), "") << "the start was kept";
    ASSERT_TRUE(m_engine->loadSceneNow("Level1"));
    frames(1);
    game::TreeWater* tree = nullptr;
    for (auto* o : m_engine->objects())
        if (auto* t = o->getComponent<game::TreeWater>()) tree = t;
    ASSERT_NE(tree, nullptr);

    // The disk is full: no file may grow now.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    full.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &full);
    for (int n = 0; n < game::TreeWater::kDropsToWin; ++n)
        m_engine->dispatchContact2D(*tree->object(), m_engine->createObject("Drop" + std::to_string(n)));
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, SIG_DFL);
    ASSERT_TRUE(tree->Completed);
    EXPECT_EQ(m_engine->find("WinPanel/Card/Success")->getComponent<Mivo::platform::ui::Text>()->text(),
              "Well watered!\nBut it was not saved.");

    // The level-end ad, then the win card, are over the notice: its time does not run.
    OverlayContent ad;
    ad.kind = OverlayContent::Kind::FullScreen;
    const auto adId = overlays->show(ad);
    const int noticeFrames = static_cast<int>(game::SaveNotice::kSeconds * 60);
    frames(noticeFrames + 30);
    EXPECT_EQ(shown(), "Your progress could not be saved on this device.") << "under the ad";
    overlays->close(adId);
    frames(noticeFrames + 30);
    EXPECT_EQ(shown(), "Your progress could not be saved on this device.") << "under the win card";
    ASSERT_TRUE(m_engine->loadSceneNow("Menu"));
    frames(noticeFrames - 30);
    EXPECT_EQ(shown(), "Your progress could not be saved on this device.") << "on screen, not yet for its time";
    frames(32);
    EXPECT_EQ(shown(), "");

    // The next start.
    services().settings.reset();
    game::SaveNotice::resetForTests();
    m_engine = std::make_unique<Mivo::platform::scene::Engine>();
    m_engine->setScreenSize(720, 1280);
    game::setUpEngine(*m_engine);
    Mivo::testing::resetProcessState();
    services().settings = Mivo::platform::SettingsStore::open(file);
    ASSERT_TRUE(m_engine->loadSceneNow("Splash"));
    frames(2);
    EXPECT_EQ(shown(), "Your last progress could not be kept on this device.");
    EXPECT_EQ(services().settings->getInt("Level"), std::nullopt) << "the level won was not kept";
}

}  // namespace
