// The about panel and the share button on a scene of their own, and the manager's
// share and mail calls, read back from the capturing host.
#include <gtest/gtest.h>

#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/MIVOManager.h>
#include <mivo/MivoAbout.h>
#include <mivo/MivoShare.h>
#include <mivo/SdkComponents.h>
#include "tests/support/EngineFixture.h"

namespace {

using Mivo::MIVOManager;
using Mivo::MivoAbout;
using Mivo::MivoShare;
using Mivo::platform::host::HostArg;
using Mivo::platform::host::HostCall;
using Mivo::platform::host::NullObject;
using Str = std::optional<std::string>;

using testsupport::kHostClass;

// The call the host should have received. The first argument is always a null object, and an
// absent part is passed on as a null, which is not the same as an empty text.
HostCall share(Str subject, Str body) {
    return HostCall{kHostClass, "shareString", {NullObject{}, HostArg(subject), HostArg(body)}};
}
// The same for mail, with the address ahead of the subject and body.
HostCall mail(Str address, Str subject, Str body) {
    return HostCall{kHostClass, "mailString", {NullObject{}, HostArg(address), HostArg(subject), HostArg(body)}};
}

// These calls need the services and the capturing host but no scene, so no engine is started.
class MIVOManagerShareTest : public testsupport::ServicesFixture {};

TEST_F(MIVOManagerShareTest, ShareAndMailLogTheirLineAndCallTheHostWithNullsForAbsentParts) {
    // The four calls cover each part both present and absent. The host must tell them apart by
    // nulls, whereas the log writes an absent part as nothing, which leaves "subject  body " with
    // two blanks in a row.
    MIVOManager::shareString("Thirsty Tree", "Come and play");
    MIVOManager::shareString(Str(), Str());
    MIVOManager::mailString("feedback@example.com", "意见反馈", Str());
    MIVOManager::mailString(Str(), Str(), "body only");
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{share("Thirsty Tree", "Come and play"), share(Str(), Str()),
                                                  mail("feedback@example.com", "意见反馈", Str()),
                                                  mail(Str(), Str(), "body only")}));
    EXPECT_EQ(log().lines(), (std::vector<std::string>{
                                 "MIVOMSG MIVOManager adver shareString subject Thirsty Tree body Come and play",
                                 "MIVOMSG MIVOManager adver shareString subject  body ",
                                 "MIVOMSG MIVOManager adver mailString subject 意见反馈 body ",
                                 "MIVOMSG MIVOManager adver mailString subject  body body only",
                             }));
    // Checked as a fragment over the whole log, so the address may not turn up in any other line
    // either.
    EXPECT_FALSE(log().containsFragment("feedback@example.com")) << "the address is never logged";
}

// A panel laid out as a game would: the privacy button's label sits one level
// deeper, behind an icon without a text, so "the first text below" is what counts.
const char* const kPanelScene = R"({"objects": [
    {"name": "Open", "rect": {"anchor": [0.5, 0.05], "size": [200, 80]},
     "components": [{"type": "Button", "onClick": [{"target": "About", "call": "SetActive", "arg": true}]}]},
    {"name": "About", "active": false, "layer": 5, "rect": {"stretch": true},
     "components": [
       {"type": "Panel", "color": "#00000080", "blocksPointer": true},
       {"type": "MivoAbout", "shareButton": "About/Share", "privacyButton": "About/Privacy",
        "feedbackButton": "About/Feedback", "closeButton": "About/Close",
        "appNameText": "About/Name", "appVersionText": "About/Version"}],
     "children": [
       {"name": "Name", "rect": {"anchor": [0.5, 0.2], "size": [600, 80]}, "components": [{"type": "Text", "text": "-"}]},
       {"name": "Version", "rect": {"anchor": [0.5, 0.3], "size": [600, 60]}, "components": [{"type": "Text"}]},
       {"name": "Share", "rect": {"anchor": [0.5, 0.4], "size": [400, 90]},
        "components": [{"type": "Button"}, {"type": "MivoShare"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "Share"}]}]},
       {"name": "Privacy", "rect": {"anchor": [0.5, 0.5], "size": [400, 90]}, "components": [{"type": "Button"}],
        "children": [{"name": "Icon", "rect": {"anchor": [0, 0.5], "size": [60, 60]}, "components": [{"type": "Panel"}]},
                     {"name": "Row", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
                     {"name": "Second", "components": [{"type": "Text", "text": "untouched"}]}]},
       {"name": "Feedback", "rect": {"anchor": [0.5, 0.6], "size": [400, 90]}, "components": [{"type": "Button"}],
        "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
       {"name": "Close", "rect": {"anchor": [0.5, 0.7], "size": [300, 90]}, "components": [{"type": "Button"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "Close"}]}]}]}]})";

// Starts the panel scene on a real engine. The scene is loaded by each test and not by SetUp, so
// that a test can first change the language, the tables or the settings the panel reads.
class MivoAboutTest : public testsupport::EngineFixture {
protected:
    // The component types must be registered after the base has made the engine and before a scene
    // names them. The tables hold one row per id, with the English text in the second column and
    // the Chinese in the third.
    void SetUp() override {
        EngineFixture::SetUp();
        Mivo::registerComponents(m_engine->registry());
        services().config.set("feedback_address", "feedback@example.com");
        m_resources->set("localizations/mivostring",
                         "Privacy | Privacy Policy | 隐私政策\nFeedback | Feedback | 意见反馈\n");
        m_resources->set("localizations/string", "appname | Thirsty Tree | 口渴的小树\n");
    }

    // Starts the scene and runs one frame, with the panel still hidden. The panel can be found by
    // name all the same, so a test can set its parameters before it is shown. The reference
    // belongs to the scene, so take it again after another load.
    MivoAbout& load(const std::string& json = kPanelScene) {
        setScene("Panel", json);
        EXPECT_TRUE(m_engine->start()) << ::testing::PrintToString(log().lines());
        frames(1);
        return *m_engine->find("About")->getComponent<MivoAbout>();
    }
    // The click makes the panel active, and the frame after it lets the panel do its first-shown
    // work. Without that frame the name, version and labels would still be those of the scene.
    void open() {
        click("Open");
        frames(1);
    }
    // Asks about the object together with its parents, so a button under a hidden panel counts as
    // hidden.
    bool shown(const std::string& path) const { return m_engine->find(path)->activeInHierarchy(); }
    std::string text(const std::string& path) const {
        return m_engine->find(path)->getComponent<Mivo::platform::ui::Text>()->text();
    }
    // The cast is unchecked and relies on the fixture's app service being the headless one, which
    // records the addresses it is asked to open.
    std::shared_ptr<Mivo::platform::HeadlessAppControl> app() {
        return std::static_pointer_cast<Mivo::platform::HeadlessAppControl>(services().app);
    }
};

TEST_F(MivoAboutTest, FirstShownFrameFillsTheNameVersionAndLabels) {
    load();
    // The dash is the text given in the scene, which shows that loading alone changes nothing.
    EXPECT_EQ(text("About/Name"), "-") << "nothing is filled before the panel is first shown";
    open();
    EXPECT_EQ(text("About/Name"), "Thirsty Tree");
    EXPECT_EQ(text("About/Version"), "1.0.0");
    // The search for the label passes the icon, which has no text, and goes down into Row before
    // it reaches Second. Only that first text is filled, so Second keeps its own.
    EXPECT_EQ(text("About/Privacy/Row/Label"), "Privacy Policy");
    EXPECT_EQ(text("About/Privacy/Second"), "untouched");
    EXPECT_EQ(text("About/Feedback/Label"), "Feedback");
    EXPECT_EQ(text("About/Share/Label"), "Share") << "the share button's label is the game's";
}

TEST_F(MivoAboutTest, ChineseDeviceGetsChineseLabelsAndAChineseMailSubject) {
    // Set before the scene is loaded, because the labels are looked up when the panel first shows.
    setLanguage("zh_CN.UTF-8");
    load();
    open();
    EXPECT_EQ(text("About/Name"), "口渴的小树");
    EXPECT_EQ(text("About/Privacy/Row/Label"), "隐私政策");
    EXPECT_EQ(text("About/Feedback/Label"), "意见反馈");
    // The mail's subject is the label in the device's language, and the body is absent, not empty.
    click("About/Feedback");
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{mail("feedback@example.com", "意见反馈", Str())}));
}

TEST_F(MivoAboutTest, FeedbackWithoutItsLabelInTheTablesSendsTheIdAsSubject) {
    // Replaces the table from SetUp with one that lacks the Feedback row. The scene gives that
    // label no text, so the word read below can only be the id, put there by the panel.
    m_resources->set("localizations/mivostring", "Privacy | Privacy Policy | 隐私政策\n");
    load();
    open();
    EXPECT_EQ(text("About/Feedback/Label"), "Feedback");
    click("About/Feedback");
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{mail("feedback@example.com", "Feedback", Str())}));
    EXPECT_TRUE(log().contains("MIVOMSG MIVOManager adver mailString subject Feedback body "));
}

TEST_F(MivoAboutTest, FeedbackWithNoAddressSetStillOffersTheMailAndSaysWhy) {
    // An address set to an empty text and one never set must end the same way: the host gets a
    // null address.
    for (const Str& value : {Str(""), Str()}) {
        SCOPED_TRACE(value ? "empty" : "not set");
        host().clear();
        log().clear();
        // A fresh configuration drops the address that SetUp stored. Setting it to empty alone
        // would not cover the case of a missing entry.
        services().config = Mivo::platform::AppConfig();
        if (value) services().config.set("feedback_address", *value);
        load();
        open();
        click("About/Feedback");
        EXPECT_EQ(hostCalls(), (std::vector<HostCall>{mail(Str(), "Feedback", Str())}));
        EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error,
                                   "MIVOMSG MivoAbout the app's setting feedback_address is not set: the mail goes "
                                   "without an address"));
    }
}

TEST_F(MivoAboutTest, PrivacyOpensOnlyALinkThatWasSetAndKeepsItWhenAbsentLater) {
    MivoAbout& about = load();
    open();
    // Pressed before any link was given, so nothing may be opened.
    click("About/Privacy");
    EXPECT_TRUE(app()->openedUrls().empty()) << "no link: the button does nothing";

    about.setAboutParam("s", "b", "https://www.example.com/thirstytree/privacy", "https://bbs.example.com");
    // Absent links leave the earlier ones in place, so a caller can update the share texts without
    // having to repeat the links.
    about.setAboutParam("s", "b", Str(), Str());
    EXPECT_EQ(about.privacy(), "https://www.example.com/thirstytree/privacy");
    EXPECT_EQ(about.bbs(), "https://bbs.example.com");
    click("About/Privacy");
    EXPECT_EQ(app()->openedUrls(), std::vector<std::string>{"https://www.example.com/thirstytree/privacy"});

    // A link that is present replaces the old one, and the button uses it on the next press
    // without the panel being reopened.
    about.setAboutParam("s", "b", "https://www.example.com/new-privacy", Str());
    click("About/Privacy");
    EXPECT_EQ(app()->openedUrls().back(), "https://www.example.com/new-privacy");
    EXPECT_TRUE(hostCalls().empty()) << "the privacy link is opened by the device, not the host SDK";
}

TEST_F(MivoAboutTest, ShareSubjectDecidesWhetherTheShareButtonShowsAndWhatItSends) {
    struct Case {
        const char* name;
        Str subject;
        Str body;
        bool shareShown;
    };
    // The subject alone decides. A missing body still shares, with a null in its place, while a
    // body without a subject is dropped and the button hidden.
    for (const Case& c : {Case{"subject and body", "Thirsty Tree", "Come and play", true},
                          Case{"subject alone", "Thirsty Tree", Str(), true},
                          Case{"no subject: body ignored", Str(), "Come and play", false}}) {
        SCOPED_TRACE(c.name);
        // The host's record runs on from case to case, so without this the calls of an earlier
        // case would be counted again below.
        host().clear();
        MivoAbout& about = load();
        // Before the first frame, as the game does when its scene is made.
        about.setAboutParam(c.subject, c.body, Str(), Str());
        open();
        EXPECT_EQ(shown("About/Share"), c.shareShown);
        const auto* button = m_engine->find("About/Share")->getComponent<MivoShare>();
        // The panel hands the button neither part in this case. A hidden button cannot be pressed,
        // so the rest of the case is skipped.
        if (!c.shareShown) {
            EXPECT_EQ(button->shareSubject(), Str());
            EXPECT_EQ(button->shareBody(), Str());
            continue;
        }
        // Two presses must give two equal calls, so the button keeps its texts after sharing.
        click("About/Share");
        click("About/Share");
        EXPECT_EQ(hostCalls(), (std::vector<HostCall>{share(c.subject, c.body), share(c.subject, c.body)}))
            << "every press calls the host";
    }
}

TEST_F(MivoAboutTest, CloseHidesThePanelAndReopeningConnectsNothingTwice) {
    MivoAbout& about = load();
    about.setAboutParam("Thirsty Tree", "Come and play", "https://www.example.com/p", Str());
    open();
    EXPECT_TRUE(shown("About"));
    // The panel covers the whole screen and blocks the pointer, so this press must not reach the
    // Open button beneath it.
    click("Open");
    EXPECT_EQ(app()->openedUrls().size(), 0u) << "the open panel takes the pointer before what lies beneath";
    click("About/Close");
    EXPECT_FALSE(shown("About"));
    EXPECT_TRUE(hostCalls().empty());

    // Showing the panel a second time must not connect its buttons again. If it did, each single
    // press below would reach the host or open the link twice, and the lists would hold more than
    // one entry per button.
    open();
    EXPECT_TRUE(shown("About"));
    click("About/Share");
    click("About/Feedback");
    click("About/Privacy");
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{share("Thirsty Tree", "Come and play"),
                                                  mail("feedback@example.com", "Feedback", Str())}));
    EXPECT_EQ(app()->openedUrls(), std::vector<std::string>{"https://www.example.com/p"});
}

TEST_F(MivoAboutTest, ShareButtonWorksOnItsOwnAndFromASceneCall) {
    // Two buttons on a scene without the panel: one carries the component, the other calls the
    // component's onClick through the scene's own wiring.
    setScene("Share", R"({"objects": [
        {"name": "Share", "rect": {"anchor": [0.5, 0.4], "size": [400, 90]},
         "components": [{"type": "Button"}, {"type": "MivoShare"}]},
        {"name": "Other", "rect": {"anchor": [0.5, 0.7], "size": [400, 90]},
         "components": [{"type": "Button", "onClick": [{"target": "Share", "component": "MivoShare", "call": "onClick"}]}]}]})");
    ASSERT_TRUE(m_engine->start());
    frames(1);
    // Pressed before any text was set, so both parts reach the host as nulls.
    click("Share");
    auto* button = m_engine->find("Share")->getComponent<MivoShare>();
    button->setShareInfo("Thirsty Tree", "Come and play");
    click("Other");
    // Setting the texts replaces both at once. The absent body clears "Come and play" from before,
    // unlike the panel's links, which stay when absent.
    button->setShareInfo("only a subject", Str());
    click("Share");
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{share(Str(), Str()), share("Thirsty Tree", "Come and play"),
                                                  share("only a subject", Str())}))
        << "nothing set is shared as it is, and nothing is tested first";
}

TEST_F(MivoAboutTest, MisplacedPanelsAreRefusedWithALineEach) {
    struct Case {
        const char* name;
        std::string json;
        std::string line;
    };
    // The panel's scene less one piece.
    const auto without = [](const std::string& piece) {
        std::string json = kPanelScene;
        return json.erase(json.find(piece), piece.size());
    };
    // Leaves the Share object with its Button, so the refusal comes from the missing component and
    // not from a missing object.
    const std::string noShare = without(R"(, {"type": "MivoShare"})");
    const std::string noVersion = without(R"(, "appVersionText": "About/Version")");
    // Positions in the expected lines count from zero: About is the second object, hence
    // objects[1], and its MivoAbout comes after the Panel, hence components[1]. Reordering the
    // scene changes these numbers.
    for (const Case& c : {
             Case{"share button without MivoShare", noShare,
                  "scene \"Panel\" cannot be loaded: objects[1] \"About\" components[1] MivoAbout: shareButton: object "
                  "\"About/Share\" has no MivoShare"},
             Case{"a required setting left out", noVersion,
                  "scene \"Panel\" cannot be loaded: objects[1] \"About\" components[1] MivoAbout: appVersionText: "
                  "required, names a scene object"},
             Case{"MivoShare without a Button", R"({"objects": [{"name": "S", "components": [{"type": "MivoShare"}]}]})",
                  "scene \"Panel\" cannot be loaded: objects[0] \"S\" components[0] MivoShare: its object has no Button "
                  "to connect"},
         }) {
        SCOPED_TRACE(c.name);
        // Clearing first makes sure the line found belongs to this case.
        log().clear();
        setScene("Panel", c.json);
        // One misplaced component refuses the whole scene, so the start fails and no
        // half-connected panel is left running.
        EXPECT_FALSE(m_engine->start());
        EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error, c.line)) << ::testing::PrintToString(log().lines());
    }
}

}  // namespace
