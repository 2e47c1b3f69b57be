#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/Layout.h>
#include <mivo/platform/ui/Slider.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/ui/UiSystem.h>
#include <mivo/platform/ui/WidgetOverlayHost.h>
#include <mivo/MIVOUtil.h>
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingCanvas.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace uitest {

using namespace Mivo::platform::scene;
using Mivo::platform::ui::Button;

class UiTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setScene("Screen", R"({"objects": [
            {"name": "Backdrop", "rect": {"stretch": true}, "components": [{"type": "Panel", "color": "#336699"}]},
            {"name": "Note", "rect": {"anchor": [0.5, 0.1], "size": [600, 100]},
             "components": [{"type": "Text", "text": "hello"}]},
            {"name": "Ok", "rect": {"anchor": [0.5, 0.5], "size": [300, 100]},
             "components": [{"type": "Button"}],
             "children": [{"name": "Label", "components": [{"type": "Text", "text": "OK"}]}]},
            {"name": "Card", "active": false, "rect": {"anchor": [0.5, 0.5], "size": [400, 400]},
             "components": [{"type": "Panel", "blocksPointer": true}],
             "children": [{"name": "Close", "rect": {"anchor": [1, 0], "pivot": [1, 0], "size": [80, 80]},
                           "components": [{"type": "Button"}]}]},
            {"name": "Bar", "rect": {"anchor": [0.5, 0.9], "size": [500, 40]},
             "components": [{"type": "Slider", "min": 0, "max": 100}]}]})");
        EXPECT_TRUE(m_engine->start());
        frames(1);
        ok().addClickHandler([this] { ++m_okClicks; });
    }
    Button& ok() { return *m_engine->find("Ok")->getComponent<Button>(); }
    void pointer(bool held, Vec2 at) {
        m_engine->input().beginFrame();
        m_engine->input().pointerEvent(held, at);
        m_engine->frame(1.0 / 60);
    }
    bool overControlAt(Vec2 p) {
        m_engine->input().pointerMoved(p);
        return m_engine->isPointerOverControl();
    }
    int m_okClicks = 0;
};

TEST_F(UiTest, RectanglesAnchorToTheirParentAndScaleWithTheScreen) {
    const SceneObject& close = *m_engine->find("Card/Close");
    EXPECT_EQ(Mivo::platform::ui::screenRect(close, 720, 1280), (RectF{480, 440, 80, 80}));
    // Half the reference size: everything halves.
    EXPECT_EQ(Mivo::platform::ui::screenRect(close, 360, 640), (RectF{240, 220, 40, 40}));
    // A wider screen keeps the height's scale and centres on the anchor.
    EXPECT_EQ(Mivo::platform::ui::screenRect(*m_engine->find("Ok"), 1440, 1280), (RectF{570, 590, 300, 100}));
    EXPECT_EQ(Mivo::platform::ui::screenRect(*m_engine->find("Ok/Label"), 720, 1280), (RectF{210, 590, 300, 100}));
}

TEST_F(UiTest, AClickIsAPressAndAReleaseOverTheSameControl) {
    clickAt({360, 640});
    EXPECT_EQ(m_okClicks, 1);

    // Pressed over the button, released elsewhere: no click.
    pointer(true, {360, 640});
    EXPECT_TRUE(ok().pressed());
    pointer(false, {50, 50});
    EXPECT_EQ(m_okClicks, 1);
    EXPECT_FALSE(ok().pressed());

    // Pressed elsewhere, released over the button: no click either.
    pointer(true, {50, 50});
    pointer(false, {360, 640});
    EXPECT_EQ(m_okClicks, 1);

    // Not interactable: nothing.
    ok().interactable = false;
    clickAt({360, 640});
    EXPECT_EQ(m_okClicks, 1);
}

// A button that takes no presses says so by its look: face, shadow and label lose their colour.
TEST_F(UiTest, AButtonThatTakesNoPressesIsGreyedWithItsShadowAndLabel) {
    Button& b = ok();
    b.color = {230, 60, 40, 255};
    b.shadow = {120, 20, 10, 255};
    m_engine->find("Ok/Label")->getComponent<Mivo::platform::ui::Text>()->style.color = {255, 240, 0, 255};
    const RectF face{210, 590, 300, 100};
    const RectF under{210, 596, 300, 100};  // the default shadow offset, 6 px down
    // How far apart a colour's channels are: grey is 0.
    const auto spreads = [&] {
        testsupport::RecordingCanvas canvas(720, 1280);
        m_engine->draw(canvas);
        std::map<std::string, int> spread;
        for (const auto& c : canvas.calls()) {
            const int s = std::max({c.color.r, c.color.g, c.color.b}) - std::min({c.color.r, c.color.g, c.color.b});
            if (c.kind == "text" && c.text == "OK") spread["label"] = s;
            else if (c.kind == "rect" && c.rect == face) spread["face"] = s;
            else if (c.kind == "rect" && c.rect == under) spread["shadow"] = s;
        }
        return spread;
    };
    const auto live = spreads();
    b.interactable = false;
    const auto greyed = spreads();
    for (const char* part : {"face", "shadow", "label"}) {
        ASSERT_TRUE(live.count(part) && greyed.count(part)) << part;
        EXPECT_LE(greyed.at(part), live.at(part) * 6 / 10) << part;
    }
}

TEST_F(UiTest, TopmostControlTakesThePointerAndHiddenOnesDoNot) {
    int closes = 0;
    m_engine->find("Card/Close")->getComponent<Button>()->addClickHandler([&] { ++closes; });
    clickAt({520, 480});  // where the hidden card's close button would be: the OK button is not there either
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(m_okClicks, 0);

    m_engine->find("Card")->setActive(true);
    clickAt({360, 640});  // the card covers the OK button and blocks it
    EXPECT_EQ(m_okClicks, 0);
    clickAt({520, 480});
    EXPECT_EQ(closes, 1);
}

TEST_F(UiTest, PointerOverControlCountsButtonsAndBlockingPanelsOnly) {
    EXPECT_TRUE(overControlAt({360, 640}));    // the OK button
    EXPECT_FALSE(overControlAt({360, 128}));   // a text
    EXPECT_FALSE(overControlAt({20, 1200}));   // the backdrop panel does not block
    EXPECT_FALSE(overControlAt({360, 1152}));  // a slider that is not interactable
    m_engine->find("Card")->setActive(true);
    EXPECT_TRUE(overControlAt({200, 500}));    // the card blocks
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndRemembersWhatWasAsked) {
    auto& bar = *m_engine->find("Bar")->getComponent<Mivo::platform::ui::Slider>();
    bar.setValue(50);
    EXPECT_FLOAT_EQ(bar.value(), 50);
    bar.setValue(125);
    EXPECT_FLOAT_EQ(bar.value(), 100);
    EXPECT_FLOAT_EQ(bar.requestedValue(), 125);
    bar.setValue(-3);
    EXPECT_FLOAT_EQ(bar.value(), 0);
}

TEST_F(UiTest, HiddenPanelsAreNotDrawnAndTextsAreDrawnInTheirRectangles) {
    testsupport::RecordingCanvas canvas;
    m_engine->draw(canvas);
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"hello", "OK"}));
    m_engine->find("Note")->setActive(false);
    canvas.reset();
    m_engine->draw(canvas);
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"OK"}));
}

TEST_F(UiTest, SetStringFillsTheTextWidgetsOfAScene) {
    m_resources->set("localizations/string", "appname | Thirsty Tree | 口渴的小树\n");
    auto* note = m_engine->find("Note")->getComponent<Mivo::platform::ui::Text>();
    auto* label = m_engine->find("Ok/Label")->getComponent<Mivo::platform::ui::Text>();
    const Mivo::MIVOUtil::TextIdMap map = {{note, "appname"}, {label, "missing_id"}};
    Mivo::MIVOUtil::setString(&map);
    testsupport::RecordingCanvas canvas;
    m_engine->draw(canvas);
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"Thirsty Tree", "missing_id"}));
}

TEST_F(UiTest, OverlaysStayAboveTheSceneAcrossLoadsAndCloseOnTheirButton) {
    Mivo::platform::ui::WidgetOverlayHost overlays(*m_engine);
    int closed = 0;
    int clicked = 0;
    Mivo::platform::OverlayContent banner;
    banner.title = "Sandbox banner";
    banner.onClick = [&] { ++clicked; };
    const Mivo::platform::OverlayId bannerId = overlays.show(banner);
    Mivo::platform::OverlayContent full;
    full.kind = Mivo::platform::OverlayContent::Kind::FullScreen;
    full.title = "Sandbox interstitial";
    full.onClose = [&] { ++closed; };
    const Mivo::platform::OverlayId fullId = overlays.show(full);

    m_engine->loadScene("Screen");
    frames(1);
    ok().addClickHandler([this] { ++m_okClicks; });  // the scene's button is a new one
    EXPECT_TRUE(overlays.isShown(bannerId));
    EXPECT_TRUE(overlays.isShown(fullId));

    // The full-screen overlay takes every press: the scene's button gets none.
    clickAt({360, 640});
    EXPECT_EQ(m_okClicks, 0);
    EXPECT_TRUE(m_engine->isPointerOverControl());
    testsupport::RecordingCanvas canvas;
    m_engine->draw(canvas);
    const auto texts = canvas.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.back(), "X");  // drawn last: above everything

    click(overlays.root(fullId)->findChild("Close")->path());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlays.isShown(fullId));
    click(overlays.root(bannerId)->findChild("Body")->path());
    EXPECT_EQ(clicked, 1);
    clickAt({360, 640});
    EXPECT_EQ(m_okClicks, 1);
    EXPECT_TRUE(overlays.close(bannerId));
    EXPECT_FALSE(overlays.close(bannerId));
    EXPECT_TRUE(overlays.shown().empty());
}

}  // namespace uitest
