// Every text the game, the SDK's panels and the ad cards show, as the canvas lays it out
// (the same fonts, size and line breaks), against its box: in English and in Chinese, on
// the screens from 3:4 to 9:21. The canvas would shrink a text that is too big; a text
// that only fits that way fails here. And no Chinese line, at any width, starts with
// closing punctuation or ends with opening punctuation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/GameSetup.h"
#include "game/HintButton.h"
#include "game/SaveNotice.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/LineBreaking.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/ui/UiSystem.h>
#include <mivo/platform/ui/WidgetOverlayHost.h>
#include <mivo/desktop/OverlayAdPresenter.h>
#include "tests/support/EngineInput.h"
#include "tests/support/TestServices.h"
#include <mivo/MIVOLocalization.h>
#include "localization/MIVOTableText.h"

namespace {

using Mivo::platform::render::FontSet;
using Mivo::platform::scene::RectF;
using Mivo::platform::scene::TextStyle;

// A text as the scene drew it: where, in which box, with which style.
struct DrawnText {
    std::string where;
    std::string text;
    RectF box;
    TextStyle style;
};

// Records the texts drawn; shapes and images are of no interest here.
class TextRecordingCanvas final : public Mivo::platform::scene::Canvas {
public:
    TextRecordingCanvas(int width, int height) : m_width(width), m_height(height) {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void clear(Mivo::platform::scene::Color) override {}
    void fillRect(const RectF&, Mivo::platform::scene::Color) override {}
    void fillGradient(const RectF&, Mivo::platform::scene::Color, Mivo::platform::scene::Color) override {}
    void fillRoundedRect(const RectF&, float, Mivo::platform::scene::Color) override {}
    void fillRoundedGradient(const RectF&, float, Mivo::platform::scene::Color, Mivo::platform::scene::Color) override {}
    void fillCircle(Mivo::platform::scene::Vec2, float, Mivo::platform::scene::Color) override {}
    void fillPolygon(Mivo::platform::Span<const Mivo::platform::scene::Vec2>, Mivo::platform::scene::Color) override {}
    void drawText(std::string_view utf8, const RectF& box, const TextStyle& style) override {
        drawn.push_back({"", std::string(utf8), box, style});
    }
    void drawImage(const Mivo::platform::scene::ImagePixels&, const RectF&) override {}

    std::vector<DrawnText> drawn;

private:
    int m_width;
    int m_height;
};

struct Screen {
    int width;
    int height;
};
// 9:16, 9:19.5 and 3:4: the narrowest, the tallest and the widest the game is laid out for.
constexpr Screen kScreens[] = {{540, 960}, {540, 1170}, {768, 1024}};

// The game's engine on fake services, its scenes and tables, in a device language.
class GameTextFixture : public testsupport::ServicesFixture {
protected:
    void startIn(const char* locale) {
        services().resources = std::make_shared<Mivo::platform::EmbeddedResources>(Mivo::platform::embeddedResourceTable());
        services().config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
        services().app = std::make_shared<Mivo::platform::HeadlessAppControl>(kScreens[0].width, kScreens[0].height);
        setLanguage(locale);
        m_engine = std::make_unique<Mivo::platform::scene::Engine>();
        m_engine->setScreenSize(kScreens[0].width, kScreens[0].height);
        game::setUpEngine(*m_engine);
        m_overlays = std::make_shared<Mivo::platform::ui::WidgetOverlayHost>(*m_engine);
        services().overlays = m_overlays;
        m_fonts = std::make_unique<FontSet>(services().config);
    }
    void TearDown() override {
        m_overlays.reset();
        m_engine.reset();
        ServicesFixture::TearDown();
    }

    void frames(int count) { testsupport::runFrames(*m_engine, count); }
    void click(const std::string& name) { testsupport::clickNamed(*m_engine, name); }
    void open(const std::string& scene, int storedLevel) {
        services().settings->setInt("Level", storedLevel);
        ASSERT_TRUE(m_engine->loadSceneNow(scene)) << ::testing::PrintToString(log().lines());
        frames(2);
    }
    void setText(const std::string& path, const std::string& text) {
        auto* o = m_engine->find(path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<Mivo::platform::ui::Text>()->setText(text);
    }
    // What the screen shows now, drawn on each screen shape.
    void capture(const std::string& state) {
        for (const Screen& s : kScreens) {
            m_engine->setScreenSize(s.width, s.height);
            TextRecordingCanvas canvas(s.width, s.height);
            m_engine->draw(canvas);
            for (DrawnText& d : canvas.drawn) {
                d.where = state + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
                m_drawn.push_back(std::move(d));
            }
        }
        m_engine->setScreenSize(kScreens[0].width, kScreens[0].height);
    }

    // Why a text does not fit its box at its own size, as the canvas breaks it; empty when it fits.
    std::string misfit(const DrawnText& d) {
        const int px = std::max(1, static_cast<int>(std::lround(d.style.size)));
        const bool bold = d.style.bold;
        const auto lines = Mivo::platform::render::breakLines(
            d.text, d.box.w, [&](const std::string& piece) { return m_fonts->measure(piece, px, bold); });
        int widest = 0;
        for (const auto& line : lines) widest = std::max(widest, m_fonts->measure(line, px, bold));
        const int tall = static_cast<int>(lines.size()) * m_fonts->lineHeight(px, bold);
        // An outline widens a line by its width at both ends, a shadow by its offset; a line's
        // height already leaves room above and below the letters.
        const float outline = d.style.outline.a > 0 ? 2 * d.style.outlineWidth : 0;
        const float shadow = d.style.shadow.a > 0 ? std::abs(d.style.shadowOffset.x) : 0;
        const float needW = static_cast<float>(widest) + outline + shadow;
        const auto needH = static_cast<float>(tall);
        if (needW <= d.box.w + 0.5f && needH <= d.box.h + 0.5f) return {};
        std::ostringstream why;
        why << d.where << ": \"" << d.text << "\" at " << px << " px needs " << needW << " x " << needH << " in a box of "
            << d.box.w << " x " << d.box.h << " (" << lines.size() << (lines.size() == 1 ? " line)" : " lines)");
        return why.str();
    }

    std::unique_ptr<Mivo::platform::scene::Engine> m_engine;
    std::shared_ptr<Mivo::platform::ui::WidgetOverlayHost> m_overlays;
    std::unique_ptr<FontSet> m_fonts;
    std::vector<DrawnText> m_drawn;
};

class TextFitTest : public GameTextFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameTextFixture::SetUp();
        startIn(GetParam());
    }
};

TEST_P(TextFitTest, EveryTextShownFitsItsBoxAtItsOwnSize) {
    ASSERT_TRUE(m_fonts->usable());
    using Mivo::MIVOLocalization;

    // The splash, and the notices about saved progress it can carry.
    open("Splash", 1);
    capture("splash");
    for (const char* id : {"savefailed", "savereset", "savekept", "savelost"}) {
        std::string text = MIVOLocalization::getString(id);
        if (const auto at = text.find("{level}"); at != std::string::npos) text.replace(at, 7, "10");
        setText("SaveNotice", text);
        capture(std::string("splash, notice ") + id);
    }

    // The menu, its sound choice, its about panel, and the menu with no level left to play.
    open("Menu", 1);
    capture("menu");
    click("SoundButton");
    capture("menu, sound off");
    click("SoundButton");
    click("AboutButton");
    capture("about panel");
    open("Menu", 11);
    capture("menu, every level played");

    // Each level as it opens, with the hint button's answer when no video is ready.
    for (int level = 1; level <= 10; ++level) {
        const std::string name = "Level" + std::to_string(level);
        open(name, level);
        capture(name);
        click("HintButton");
        capture(name + ", no video");
        frames(static_cast<int>(game::HintButton::kNoAdSeconds * 60) + 2);
        // The cards of the win and of a near miss, with their widest counts.
        m_engine->find("WinPanel")->setActive(true);
        setText("ProgressFrame/Count", "80 / 80");
        capture(name + ", won");
        setText("WinPanel/Card/Success", MIVOLocalization::getString("winsavefailed"));
        capture(name + ", won but not kept");
        m_engine->find("WinPanel")->setActive(false);
        m_engine->find("FailPanel")->setActive(true);
        setText("FailPanel/Card/NearMiss", MIVOLocalization::getString("closemiss"));
        setText("FailPanel/Card/Count", "79 / 80");
        capture(name + ", near miss");
    }

    // The sandbox's ad cards over the menu: a banner at each edge, an interstitial, a rewarded video.
    open("Menu", 1);
    using Mivo::sandbox::adnetworks::AdFormat;
    using Mivo::sandbox::adnetworks::AdPresentation;
    using Mivo::desktop::OverlayAdPresenter;
    AdPresentation banner;
    banner.network = "TopOn";
    banner.unitId = "b62b3c4d5e6f7a8";
    banner.format = AdFormat::Banner;
    banner.testAd = true;
    for (auto edge : {Mivo::sandbox::adnetworks::ScreenEdge::Top, Mivo::sandbox::adnetworks::ScreenEdge::Bottom}) {
        banner.edge = edge;
        const auto id = m_overlays->show(OverlayAdPresenter::contentFor(banner));
        capture("banner card");
        m_overlays->close(id);
    }
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        AdPresentation ad;
        ad.network = "Admob";
        ad.unitId = "ca-app-pub-3940256099942544/5224354917";
        ad.format = format;
        ad.testAd = true;
        ad.watchMs = 15000;
        auto content = OverlayAdPresenter::contentFor(ad);
        const auto id = m_overlays->show(content);
        capture("full-screen ad card");
        m_overlays->setBody(id, OverlayAdPresenter::fullScreenBody(ad, ad.watchMs));
        capture("full-screen ad card, watched");
        m_overlays->close(id);
    }

    std::vector<std::string> misfits;
    std::size_t checked = 0;
    for (const DrawnText& d : m_drawn) {
        ++checked;
        if (std::string why = misfit(d); !why.empty()) misfits.push_back(why);
    }
    EXPECT_GT(checked, 100u);
    EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts do not fit:\n" << ::testing::PrintToString(misfits);
}

// Every Chinese text of the game's and the SDK's tables, broken at every width from one
// characters to the whole text: no line starts with closing punctuation or ends with opening.
class ChineseLinesTest : public GameTextFixture {
protected:
    void SetUp() override {
        GameTextFixture::SetUp();
        startIn("zh_CN.UTF-8");
    }
};

TEST_F(ChineseLinesTest, NoLineStartsWithClosingOrEndsWithOpeningPunctuation) {
    ASSERT_EQ(Mivo::MIVOLocalization::currentLanguageIndex(), Mivo::MIVOLocalization::STRING_CHINESE);
    const std::u32string closing = U"。，、！？）」』》】〕〉；：…,.!?;:)]}%”’";
    const std::u32string opening = U"（「『《【〔〈“‘([{";
    constexpr int kPx = 30;
    std::vector<std::string> ids;
    for (const char* table : {"localizations/mivostring", "localizations/string"}) {
        std::istringstream lines(services().resources->load(table).value_or(""));
        for (std::string line; std::getline(lines, line);) {
            line = Mivo::MIVOTableText::stripLine(line);
            if (line.empty() || line[0] == '#' || line.find('|') == std::string::npos) continue;
            ids.push_back(Mivo::MIVOTableText::trim(Mivo::MIVOTableText::split(line, '|')[0]));
        }
    }
    ASSERT_GT(ids.size(), 20u);
    const auto measure = [&](const std::string& piece) { return m_fonts->measure(piece, kPx, false); };
    std::vector<std::string> faults;
    std::size_t punctuated = 0;
    for (const std::string& id : ids) {
        const std::string text = Mivo::MIVOLocalization::getString(id);
        const auto points = Mivo::platform::render::decodeUtf8(text);
        if (std::any_of(points.begin(), points.end(), [&](char32_t c) { return closing.find(c) != std::u32string::npos; }))
            ++punctuated;
        for (int width = kPx; width <= measure(text) + kPx; width += kPx / 3) {
            for (const std::string& line : Mivo::platform::render::breakLines(text, static_cast<float>(width), measure)) {
                const auto cps = Mivo::platform::render::decodeUtf8(line);
                if (cps.empty()) continue;
                if (closing.find(static_cast<char32_t>(cps.front())) != std::u32string::npos ||
                    opening.find(static_cast<char32_t>(cps.back())) != std::u32string::npos)
                    faults.push_back(id + " at " + std::to_string(width) + " px: \"" + line + "\"");
            }
        }
    }
    EXPECT_GE(punctuated, 5u) << "the tables' Chinese texts carry punctuation to try the rule on";
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values("en_US.UTF-8", "zh_CN.UTF-8"),
                         [](const auto& language) { return std::string(language.param).substr(0, 2); });

}  // namespace
