// An ad that a sandbox network shows, in the game: the controller shows it, the
// network presents it, the overlay presenter draws it above the menu, and the
// player's close goes back to the controller.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

#include "game/GameSetup.h"
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/desktop/OverlayAdPresenter.h>
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/render/GameRunner.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/ui/WidgetOverlayHost.h>
#include "advertisement/AdvertControllerFactory.h"
#include "advertisement/AdvertManager.h"
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::advertisement;

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return m_surface != nullptr; }
    Rgb at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
        std::uint32_t p = 0;
        std::memcpy(&p, row + x * 4, 4);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    std::size_t colours(int x0, int y0, int x1, int y1) const {
        std::set<std::tuple<int, int, int>> seen;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb p = at(x, y);
                seen.insert({p.r, p.g, p.b});
            }
        return seen.size();
    }

private:
    SDL_Surface* m_surface = nullptr;
};

class RecordingPlacement final : public AdvertControllerListener {
public:
    void onAdLoaded(AdvertBaseController*) override { heard.push_back("loaded"); }
    void onAdShowed(AdvertBaseController*) override { heard.push_back("showed"); }
    void onAdClicked(AdvertBaseController*) override { heard.push_back("clicked"); }
    void onAdRewarded(AdvertBaseController*, const std::optional<std::string>&) override { heard.push_back("rewarded"); }
    void onAdError(AdvertBaseController*, const std::optional<std::string>&) override { heard.push_back("error"); }
    void onAdFinish(AdvertBaseController*) override { heard.push_back("finish"); }
    std::vector<std::string> heard;
};

class AdOverlayTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        services().resources = std::make_shared<Mivo::platform::EmbeddedResources>(Mivo::platform::embeddedResourceTable());
        game::setUpEngine(m_engine);
        // As the app wires them: the ads' overlays are drawn in the engine's frames.
        services().overlays = std::make_shared<Mivo::platform::ui::WidgetOverlayHost>(m_engine);
        // As the app runs: three seconds of splash and menu, headless.
        Mivo::platform::render::RunOptions o;
        o.headless = true;
        o.seconds = 3.0;
        ASSERT_EQ(Mivo::platform::render::runGame(m_engine, o), Mivo::platform::render::kExitOk);
        ASSERT_EQ(m_engine.activeSceneName(), "Menu");
        m_presenter = std::make_shared<Mivo::desktop::OverlayAdPresenter>(
            Mivo::desktop::OverlayAdPresenter::Options{true, m_clock, services().mainQueue});
        m_networks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>(
            Mivo::sandbox::adnetworks::AdNetworks::Options{m_clock, m_presenter, services().mainQueue});
        Mivo::adnetworks::wireAdNetworks(m_networks);
        m_networks->topon().initSDK("a1", "k1");
    }
    void TearDown() override {
        m_networks->shutdown();
        ServicesFixture::TearDown();
    }
    // One frame of the game loop, with the networks' share of it.
    void frame(std::int64_t ms = 16) {
        m_clock->advance(ms);
        m_networks->settle();
        m_engine.frame(static_cast<double>(ms) / 1000.0);  // runs the main-thread queue
        m_networks->update();
        m_presenter->update();
    }

    Mivo::platform::scene::Engine m_engine;
    std::shared_ptr<Mivo::sandbox::adnetworks::ManualSandboxClock> m_clock =
        std::make_shared<Mivo::sandbox::adnetworks::ManualSandboxClock>();
    std::shared_ptr<Mivo::desktop::OverlayAdPresenter> m_presenter;
    std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks> m_networks;
    std::shared_ptr<RecordingPlacement> m_placement = std::make_shared<RecordingPlacement>();
};

TEST_F(AdOverlayTest, AnInterstitialShownOverTheMenuIsAnAdCardThePlayerCloses) {
    Mivo::Json unit = {{"source", "TopOn"}, {"adid", "levelend-unit"}, {"loadSecond", 0}, {"showTimes", 0}};
    auto c = AdvertControllerFactory::make("TopOn", AdvertManager::ADTYPE_INTERSTITIAL, unit, "app", "desc", false)
                 .controller;
    ASSERT_TRUE(c);
    c->load(nullptr, m_placement);
    for (int i = 0; i < 40; ++i) frame();  // the load takes half a second
    ASSERT_TRUE(c->show(nullptr, m_placement));
    for (int i = 0; i < 70; ++i) frame();  // a second on screen: the countdown has moved

    auto* overlays = dynamic_cast<Mivo::platform::ui::WidgetOverlayHost*>(services().overlays.get());
    ASSERT_NE(overlays, nullptr);
    ASSERT_EQ(overlays->shown().size(), 1u);
    auto* message = overlays->root(overlays->shown()[0])->findChild("Body/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getComponent<Mivo::platform::ui::Text>()->text(), "TopOn\nInterstitial\nlevelend-unit\n\nAd ends in 2 s");
    const auto file = std::filesystem::path(TEST_OUTPUT_DIR) / "ad-interstitial.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(Mivo::platform::render::renderToPng(m_engine, 540, 960, 1, file.string()));
    Picture png(file);
    ASSERT_TRUE(png.ok());
    // The menu's blue sky is dimmed at the top left; the card in the middle is white
    // and carries text; the close button is red.
    const Rgb dimmed = png.at(20, 20);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 200);
    const Rgb card = png.at(270, 700);
    EXPECT_GT(card.r, 200);
    EXPECT_GT(card.b, 200);
    EXPECT_GT(png.colours(200, 250, 340, 330), 20u);  // the "Ad" heading
    EXPECT_GT(png.colours(150, 430, 390, 590), 20u);  // the network, the kind, the unit, the countdown
    const Rgb close = png.at(462, 170);  // the close button, at the card's top right corner
    EXPECT_GT(close.r, close.g + 80);

    // The player closes it before the end: the controller hears the close.
    EXPECT_EQ(m_placement->heard, (std::vector<std::string>{"loaded", "showed"}));
    ASSERT_TRUE(overlays->pressClose(overlays->shown()[0]));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(m_placement->heard, (std::vector<std::string>{"loaded", "showed", "finish"}));
    EXPECT_TRUE(overlays->shown().empty());
}

}  // namespace
