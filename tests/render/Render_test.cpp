// Drawing with SDL2's software renderer, headless: fonts, PNG screenshots, and
// the game run as the executable runs it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

#include "game/GameSetup.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/GameRunner.h>
#include <mivo/platform/scene/Engine.h>
#include "tests/support/TestServices.h"

namespace {

using Mivo::platform::scene::Engine;

// Colour channels from 0 to 255 without the alpha, held as int so that they can be compared with a
// margin added.
struct Pixel {
    int r, g, b;
};

// Owns one surface converted to ARGB8888, so that at() can count on four bytes a pixel whatever
// the file holds. A failed load or conversion leaves the pointer null, and the other accessors use
// it unchecked: assert ok() before calling them.
class Png {
public:
    explicit Png(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (loaded) {
            // The conversion makes a surface of its own, so the loaded one is freed at once and
            // only the copy is left to the destructor.
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Png() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    // A copy would hold the same pointer, and the two destructors would free one surface twice.
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool ok() const { return m_surface != nullptr; }
    int width() const { return m_surface->w; }
    int height() const { return m_surface->h; }
    Pixel at(int x, int y) const {
        // Rows are pitch bytes apart, which can be more than width * 4 when SDL pads them. Nothing
        // checks the range: x and y must lie inside the picture.
        const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
        std::uint32_t p = 0;
        // Copied as a whole 32-bit value, since ARGB8888 is defined on the packed number and not
        // on the order of its bytes. 0xFF336699 gives r 51, g 102, b 153.
        std::memcpy(&p, row + x * 4, 4);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    // How many distinct colours a rectangle holds: text and edges make many.
    std::size_t colours(int x0, int y0, int x1, int y1) const {
        // The set keeps one entry for each colour. x1 and y1 are outside the rectangle, so 170,
        // 580 to 370, 670 reads 200 x 90 pixels, and an empty rectangle gives 0.
        std::set<std::tuple<int, int, int>> seen;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Pixel p = at(x, y);
                seen.insert({p.r, p.g, p.b});
            }
        }
        return seen.size();
    }

private:
    SDL_Surface* m_surface = nullptr;
};

// GoogleTest builds a new fixture for each test, so each run starts on an engine of its own and
// frame counts begin afresh.
class RenderTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        services().resources = std::make_shared<Mivo::platform::EmbeddedResources>(Mivo::platform::embeddedResourceTable());
        game::setUpEngine(m_engine);
    }
    Engine m_engine;
};

TEST_F(RenderTest, FontsCoverLatinAndChineseInRunsOfTheirOwn) {
    Mivo::platform::render::FontSet fonts(services().config);
    ASSERT_TRUE(fonts.usable());
    EXPECT_FALSE(fonts.latinPath().empty());
    EXPECT_FALSE(fonts.cjkPath().empty());
    // Two scripts in one string must come out as at least two runs, the first and last in
    // different fonts. The digits end the text, so its last byte is a plain ASCII '0'.
    const auto runs = fonts.runs("关卡 10", 32, false);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_NE(runs.front().font, runs.back().font);
    EXPECT_EQ(runs.back().text.back(), '0');
    EXPECT_GT(fonts.measure("Level 10", 32, true), fonts.measure("Level", 32, true));
    // Broken UTF-8 reads as replacement characters, never past its end.
    EXPECT_EQ(Mivo::platform::render::decodeUtf8("a\xE5\xB1"), (std::vector<std::uint32_t>{'a', 0xFFFD, 0xFFFD}));
}

TEST_F(RenderTest, AMissingFontSettingFallsBackToTheSystemFonts) {
    // Set before the FontSet is built from this config. The path does not exist, so a non-empty
    // result that differs from it must come from the fallback.
    services().config.set("font_cjk", "/nonexistent/font.ttc");
    Mivo::platform::render::FontSet fonts(services().config);
    EXPECT_FALSE(fonts.cjkPath().empty());
    EXPECT_NE(fonts.cjkPath(), "/nonexistent/font.ttc");
}

TEST_F(RenderTest, HeadlessRunOfThreeSecondsEndsOnTheMenuAndWritesItsPicture) {
    const auto file = m_dir / "menu.png";
    Mivo::platform::render::RunOptions o;
    o.headless = true;
    o.seconds = 3.0;
    o.screenshot = file.string();
    EXPECT_EQ(Mivo::platform::render::runGame(m_engine, o), Mivo::platform::render::kExitOk);
    EXPECT_EQ(m_engine.activeSceneName(), "Menu");
    // 3.0 seconds at 60 frames a second are exactly 180 frames.
    EXPECT_EQ(m_engine.time().frameCount(), 180);
    Png png(file);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 540);
    EXPECT_EQ(png.height(), 960);
    // The play button is green at its centre, and its label has many shades (text, edges).
    const Pixel play = png.at(270, 650);
    // Channels are compared with each other and not with exact values, so a slightly different
    // shade still passes.
    EXPECT_GT(play.g, play.r + 40);
    EXPECT_GT(png.colours(170, 580, 370, 670), 20u);
    // The sky at the top left is blue.
    const Pixel sky = png.at(20, 20);
    EXPECT_GT(sky.b, sky.r + 60);
}

TEST_F(RenderTest, TheWaterShowsInHeadlessScreenshotsAsOneBodyOfWater) {
    const auto file = m_dir / "water.png";
    Mivo::platform::render::RunOptions o;
    o.headless = true;
    // The three times belong together: start at 2.5, release at 3.0, picture at 3.8, which is 0.8
    // seconds into the fall. Moving one moves the water away from the rectangle checked below.
    o.seconds = 3.8;
    o.screenshot = file.string();
    std::string error;
    ASSERT_TRUE(o.script.addLine("click 2.5 StartButton", &error)) << error;
    ASSERT_TRUE(o.script.addLine("click 3.0 ReleaseButton", &error)) << error;
    EXPECT_EQ(Mivo::platform::render::runGame(m_engine, o), Mivo::platform::render::kExitOk);
    EXPECT_EQ(m_engine.activeSceneName(), "Level1");
    Png png(file);
    ASSERT_TRUE(png.ok());
    // Under a second after the release the store has fallen from the tank onto the platform:
    // a patch of deep blue (not the sky's light blue), with a few shades at its edges.
    int water = 0;
    for (int y = 400; y < 500; ++y)
        for (int x = 160; x < 400; ++x) {
            const Pixel p = png.at(x, y);
            // All three limits must hold: (30, 100, 220) counts as water, while a lighter blue
            // such as (120, 190, 240) fails on green and red.
            if (p.b > 180 && p.g < 130 && p.r < 60) ++water;
        }
    // The rectangle has 240 x 100 = 24000 pixels, so the water must cover more than a sixteenth of
    // it.
    EXPECT_GT(water, 1500) << water;
    EXPECT_GT(png.colours(160, 400, 400, 500), 50u);
}

TEST_F(RenderTest, SpaceHeldCapturesTheScreenAtTwiceItsSize) {
    Mivo::platform::render::RunOptions o;
    o.headless = true;
    // At 60 frames a second ten frames last about 0.17 seconds, which leaves room for the key at
    // 0.05.
    o.frames = 10;
    std::string error;
    ASSERT_TRUE(o.script.addLine("key 0.05 Space", &error));
    EXPECT_EQ(Mivo::platform::render::runGame(m_engine, o), Mivo::platform::render::kExitOk);
    std::vector<std::filesystem::path> shots;
    for (const auto& e : std::filesystem::directory_iterator(m_dir / "data")) {
        // rfind from position 0 can only match at the start, so this is a test for the prefix.
        if (e.path().filename().string().rfind("shot_", 0) == 0) shots.push_back(e.path());
    }
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    Png png(shots[0]);
    ASSERT_TRUE(png.ok());
    // Twice the 540 x 960 of the ordinary screenshot.
    EXPECT_EQ(png.width(), 1080);
    EXPECT_EQ(png.height(), 1920);
}

TEST_F(RenderTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    std::filesystem::create_directories(m_dir / "data");
    { std::ofstream(m_dir / "data" / "blocker") << "x"; }
    Mivo::platform::render::RunOptions o;
    o.headless = true;
    o.frames = 1;
    // A regular file stands where a folder is needed, so the write fails whatever rights the user
    // running the test has.
    o.screenshot = (m_dir / "data" / "blocker" / "x.png").string();  // under a file, not a folder
    EXPECT_EQ(Mivo::platform::render::runGame(m_engine, o), Mivo::platform::render::kExitScreenshotFailed);
    EXPECT_TRUE(log().containsFragment("cannot be written"));
}

}  // namespace
