// The SDK's about panel in the game's menu, on the game's own scene, tables and settings.
#include <gtest/gtest.h>

#include "game/GameSetup.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/desktop/HostCallRecorder.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/ui/UiSystem.h>
#include "sdk/testing/ResetProcessState.h"
#include "tests/support/EngineInput.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::platform::host::HostArg;
using Mivo::platform::host::HostCall;
using Mivo::platform::host::NullObject;
using Str = std::optional<std::string>;

using testsupport::kHostClass;

// Runs the game's menu scene in an engine without a window, taps the about panel's buttons by
// object name and checks what comes out: label texts, host calls, opened addresses, quit requests
// and log lines. SetUp puts the embedded resources, the built-in configuration and a headless app
// control into the shared services before the engine is made, and TearDown destroys the engine
// before those services go. A test calls openMenu() first and then openAbout(), since the panel is
// part of the menu scene and starts hidden.
class AboutPanelTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the lines below replace some of the services it
        // provides.
        ServicesFixture::SetUp();
        services().resources = std::make_shared<Mivo::platform::EmbeddedResources>(Mivo::platform::embeddedResourceTable());
        services().config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
        // Kept in a member as well as in the services, so that tests can ask it about quit
        // requests and opened addresses.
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

    void frames(int count) { testsupport::runFrames(*m_engine, count); }
    void click(const std::string& name) { testsupport::clickNamed(*m_engine, name); }
    // Loads the scene anew, so a repeated call starts again with the panel closed. A failed load
    // prints the log; the assertion leaves this helper only, not the test that called it.
    void openMenu() {
        ASSERT_TRUE(m_engine->loadSceneNow("Menu")) << ::testing::PrintToString(log().lines());
        frames(1);
    }
    void openAbout() {
        click("AboutButton");
        frames(1);
    }
    // Escape plays the part of the Back key. Press and release take a frame each, so the key is up
    // again at the end and the next call counts as a new press.
    void pressBack() {
        m_engine->input().beginFrame();
        m_engine->input().keyEvent(Mivo::platform::scene::Key::Escape, true);
        m_engine->frame(1.0 / 60.0);
        m_engine->input().beginFrame();
        m_engine->input().keyEvent(Mivo::platform::scene::Key::Escape, false);
        m_engine->frame(1.0 / 60.0);
    }
    // Needs the menu scene loaded, as the found object is used straight away. The lookup finds the
    // panel while it is hidden too.
    bool panelShown() const { return m_engine->find("AboutPanel")->activeInHierarchy(); }
    // A missing object or text component comes back as a readable marker, so the failed comparison
    // names the path instead of crashing.
    std::string textOf(const std::string& path) const {
        auto* o = m_engine->find(path);
        if (o == nullptr) return "(no object " + path + ")";
        auto* t = o->getComponent<Mivo::platform::ui::Text>();
        return t ? t->text() : "(no text)";
    }

    std::shared_ptr<Mivo::platform::HeadlessAppControl> m_app;
    std::unique_ptr<Mivo::platform::scene::Engine> m_engine;
};

TEST_F(AboutPanelTest, AboutOpensThePanelOverTheMenuAndCloseReturnsToIt) {
    openMenu();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(textOf("AboutButton/Label"), "About");
    openAbout();
    ASSERT_TRUE(panelShown());

    // The open panel takes the pointer: the quit button below the card, still in
    // sight, does nothing.
    click("QuitButton");
    EXPECT_FALSE(m_app->quitRequested());

    // Opening and closing alone must send nothing to the host and open no address. The start
    // button then works, which shows that the panel had blocked the pointer and has now let it go.
    click("AboutPanel/Card/CloseButton");
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_TRUE(m_app->openedUrls().empty());
    click("StartButton");
    frames(1);
    EXPECT_EQ(m_engine->activeSceneName(), "Level1");
}

TEST_F(AboutPanelTest, AVersionTooLongForThePanelIsShownCut) {
    // The panel's version row holds about sixteen characters; the version name is a setting.
    struct Case {
        std::string version;
        std::string shown;
    };
    // The limit counts characters, not bytes, which the cases holding this one prove.
    const std::string cjk = "\xE7\x89\x88";  // one character of three bytes
    // The ellipsis is one character in three bytes and takes one of the sixteen places, so a cut
    // version keeps its first fifteen characters.
    const std::string dots = "\xE2\x80\xA6";
    std::vector<Case> cases;
    cases.push_back({"1.0.0", "1.0.0"});
    // Exactly sixteen characters, so it stays whole; the next case has seventeen and keeps
    // "1.0.0-beta.1234", fifteen of them, before the ellipsis.
    cases.push_back({"1.0.0-beta.12345", "1.0.0-beta.12345"});
    cases.push_back({"1.0.0-beta.123456", "1.0.0-beta.1234" + dots});
    cases.push_back({std::string(300, '9'), std::string(15, '9') + dots});
    std::string wide = "2.0";
    wide.append(20, 'x');
    wide += cjk;
    // Twenty-four characters in all: "2.0" and twelve of the twenty x make the fifteen that are
    // kept.
    cases.push_back({wide, "2.0" + std::string(12, 'x') + dots});
    std::string tail(14, 'v');
    tail += cjk;
    // Seventeen characters: fourteen v and three wide ones. The fifteen kept take 17 bytes, so a
    // cut after 15 bytes would split the first wide character.
    cases.push_back({tail + cjk + cjk, tail + dots});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.substr(0, 40));
        // Set before the menu is loaded again, so that both the scene and the panel come up with
        // this version.
        services().device.versionName = c.version;
        openMenu();
        openAbout();
        frames(1);
        EXPECT_EQ(textOf("AboutPanel/Card/VersionRow/Version"), c.shown);
    }
}

TEST_F(AboutPanelTest, BackClosesTheOpenPanelFirstAndQuitsOnlyFromTheMenu) {
    openMenu();
    openAbout();
    pressBack();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(m_app->quitRequested()) << "one press closes the panel and nothing more";
    // With the panel closed, the same key now reaches the menu, which asks the app to quit.
    pressBack();
    EXPECT_TRUE(m_app->quitRequested());
}

TEST_F(AboutPanelTest, PanelShowsItsTextsAndItsButtonsReachTheHostInTheDevicesLanguage) {
    struct Case {
        std::string locale;
        std::vector<std::pair<std::string, std::string>> texts;  // object, text
        std::string subject;
        std::string body;
        std::string mailSubject;
    };
    // The object paths are the same in both languages; only the texts and what is sent to the host
    // change.
    const std::vector<Case> cases = {
        {"en_US.UTF-8",
         {{"AboutButton/Label", "About"},
          {"AboutPanel/Card/AppName", "Thirsty Tree"},
          {"AboutPanel/Card/VersionRow/Caption", "Version"},
          {"AboutPanel/Card/VersionRow/Version", "1.0.0"},
          {"AboutPanel/Card/ShareButton/Label", "Share"},
          {"AboutPanel/Card/PrivacyButton/Label", "Privacy Policy"},
          {"AboutPanel/Card/FeedbackButton/Label", "Feedback"},
          {"AboutPanel/Card/CloseButton/Label", "Close"}},
         "Thirsty Tree",
         "Help the thirsty tree grow! Play Thirsty Tree: https://www.example.com/thirstytree",
         "Feedback"},
        {"zh_CN.UTF-8",
         {{"AboutButton/Label", "关于"},
          {"AboutPanel/Card/AppName", "口渴的小树"},
          {"AboutPanel/Card/VersionRow/Caption", "版本"},
          {"AboutPanel/Card/VersionRow/Version", "1.0.0"},
          {"AboutPanel/Card/ShareButton/Label", "分享"},
          {"AboutPanel/Card/PrivacyButton/Label", "隐私政策"},
          {"AboutPanel/Card/FeedbackButton/Label", "意见反馈"},
          {"AboutPanel/Card/CloseButton/Label", "关闭"}},
         "口渴的小树",
         "快来帮口渴的小树长大！一起玩《口渴的小树》：https://www.example.com/thirstytree",
         "意见反馈"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Mivo::testing::resetProcessState();  // the tables are read once per process, in its language
        setLanguage(c.locale);
        // Emptied for each language, because the host calls below are compared as a complete list.
        host().clear();
        log().clear();
        openMenu();
        openAbout();
        for (const auto& [path, text] : c.texts) EXPECT_EQ(textOf(path), text) << path;

        click("AboutPanel/Card/ShareButton");
        click("AboutPanel/Card/PrivacyButton");
        click("AboutPanel/Card/FeedbackButton");
        // Three clicks make two host calls: the privacy button goes through the app control
        // instead. The mail's last argument is an absent string, not an empty one.
        EXPECT_EQ(hostCalls(),
                  (std::vector<HostCall>{
                      HostCall{kHostClass, "shareString", {NullObject{}, Str(c.subject), Str(c.body)}},
                      HostCall{kHostClass, "mailString",
                               {NullObject{}, Str("feedback@example.com"), Str(c.mailSubject), Str()}}}));
        // The app control is not emptied between the languages, so the last address is the one
        // this pass opened.
        EXPECT_EQ(m_app->openedUrls().back(), "https://www.example.com/thirstytree/privacy");
        EXPECT_TRUE(log().contains("MIVOMSG MIVOManager adver shareString subject " + c.subject + " body " + c.body));
        // The absent mail body leaves nothing after "body " in the log.
        EXPECT_TRUE(log().contains("MIVOMSG MIVOManager adver mailString subject " + c.mailSubject + " body "));
        EXPECT_TRUE(panelShown()) << "only the close button hides the panel";
    }
}

TEST_F(AboutPanelTest, TheDesktopRecorderKeepsWhatThePanelSentToTheHost) {
    const auto file = m_dir / "data" / "host_calls.jsonl";
    // Takes the place of the fixture's host before the menu loads, so the calls go to the file and
    // are checked by reading it back.
    services().host = std::make_shared<Mivo::desktop::HostCallRecorder>(file);
    openMenu();
    openAbout();
    click("AboutPanel/Card/ShareButton");
    // The same share twice must give two records: repeated calls are not merged.
    click("AboutPanel/Card/ShareButton");
    click("AboutPanel/Card/FeedbackButton");
    const HostCall shared{kHostClass, "shareString",
                          {NullObject{}, Str("Thirsty Tree"),
                           Str("Help the thirsty tree grow! Play Thirsty Tree: https://www.example.com/thirstytree")}};
    const auto read = Mivo::desktop::HostCallRecorder::read(file);
    // The values read back must still tell a null object from an absent string; the log line below
    // writes both as null.
    EXPECT_EQ(read.calls, (std::vector<HostCall>{shared, shared,
                                                 HostCall{kHostClass, "mailString",
                                                          {NullObject{}, Str("feedback@example.com"),
                                                           Str("Feedback"), Str()}}}));
    // A line that could not be read back would be counted here, so zero means that the whole file
    // was understood.
    EXPECT_EQ(read.skippedLines, 0u);
    EXPECT_TRUE(log().contains(
        "host call com.quillo.tarvel.QLOInterfManager.mailString(null, \"feedback@example.com\", \"Feedback\", null)"));
}

}  // namespace
