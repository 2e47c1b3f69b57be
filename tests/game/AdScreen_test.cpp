// Ads that own the screen and the hint that a rewarded video buys, on the game's own scenes
// with the sandbox networks: their ads are overlays above the scene, shown and closed as a
// player sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/Adcontrol.h"
#include "game/HintButton.h"
#include "game/RotatePlatform.h"
#include "game/Stars.h"
#include "game/TreeLook.h"
#include "game/TreeWater.h"
#include <mivo/platform/audio/RecordingSoundPlayer.h>
#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/desktop/OverlayAdPresenter.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/platform/ui/WidgetOverlayHost.h>
#include <mivo/MIVOManager.h>
#include "tests/game/GameFixture.h"

namespace {

using Mivo::sandbox::adnetworks::AdNetworks;
using Mivo::sandbox::adnetworks::ManualSandboxClock;
using Mivo::desktop::OverlayAdPresenter;
using Mivo::platform::scene::SceneObject;
using Mivo::platform::scene::Vec2;

class AdScreenTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_overlays = std::make_shared<Mivo::platform::ui::WidgetOverlayHost>(*m_engine);
        services().overlays = m_overlays;
        // A player watches: the networks wait for the overlay's close.
        m_presenter = std::make_shared<OverlayAdPresenter>(OverlayAdPresenter::Options{true, m_clock, services().mainQueue});
        m_networks = std::make_shared<AdNetworks>(AdNetworks::Options{m_clock, m_presenter, services().mainQueue});
        Mivo::adnetworks::wireAdNetworks(m_networks);
        const auto assets = std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets";
        writeAsset("gbcfg.json", Mivo::platform::readWholeFile(assets / "gbcfg.json").value_or(""));
        writeAsset("adcfg.json", R"({"vendorList":[{"name":"Admob","appid":"admob"}],"placeList":[
            {"name":"levelend_it","type":"Interstitial","playModel":"Priority","launchTime":0,"show":true,
             "adList":[{"source":"Admob","adid":"levelend-unit","loadSecond":0,"showTimes":0}]},
            {"name":"gethint_rv","type":"RewardVideo","playModel":"Priority","launchTime":0,"show":true,
             "adList":[{"source":"Admob","adid":"hint-unit","loadSecond":0,"showTimes":0}]}]})");
    }
    void TearDown() override {
        m_networks->shutdown();
        GameFixture::TearDown();
    }
    // Frames of the app with the networks' share: their time moves, their answers arrive.
    void play(int n, std::int64_t ms = 16) {
        for (int i = 0; i < n; ++i) {
            m_clock->advance(ms);
            m_networks->settle();
            frames(1, static_cast<double>(ms) / 1000.0);
            m_networks->update();
            m_presenter->update();
        }
    }
    // The bridge as the splash scene makes it, then `scene`, with the two placements loaded.
    void open(const std::string& scene) {
        m_engine->createObject("AdBridge").addComponent<game::Adcontrol>();
        ASSERT_TRUE(m_engine->loadSceneNow(scene));
        play(60);
        ASSERT_TRUE(Mivo::MIVOManager::isLoadAdvertment("levelend_it"));
        ASSERT_TRUE(Mivo::MIVOManager::isLoadAdvertment("gethint_rv"));
    }
    Mivo::platform::OverlayId adOnScreen() const { return m_overlays->topFullScreen(); }
    game::HintButton& hint() { return *m_engine->find("HintButton")->getComponent<game::HintButton>(); }
    std::string hintLabel() { return m_engine->find("HintButton/Label")->getComponent<Mivo::platform::ui::Text>()->text(); }
    void tapHint() {
        click("HintButton");
        play(5);
    }

    std::shared_ptr<ManualSandboxClock> m_clock = std::make_shared<ManualSandboxClock>();
    std::shared_ptr<OverlayAdPresenter> m_presenter;
    std::shared_ptr<AdNetworks> m_networks;
    std::shared_ptr<Mivo::platform::ui::WidgetOverlayHost> m_overlays;
};

TEST_F(AdScreenTest, AnInterstitialTakesEveryInputAndBackClosesItWithoutLeavingTheLevel) {
    open("Level1");
    SceneObject& plank = *m_engine->find("Platform1");
    const float angle = plank.rotation();
    game::Adcontrol::instance->ShowInterstitial();
    play(5);
    ASSERT_NE(adOnScreen(), 0);

    // Holding under the ad turns nothing; neither the pointer nor a key reaches the level.
    hold({360, 700}, 60);
    letGo({360, 700});
    EXPECT_EQ(plank.rotation(), angle);
    pressBack();
    EXPECT_EQ(adOnScreen(), 0) << "Back closes the ad as its close button does";
    play(5);
    EXPECT_EQ(m_engine->activeSceneName(), "Level1") << "the Back that closed the ad does not leave the level";
    EXPECT_TRUE(log().containsFragment("Interstitial onAdFinished"));

    // With the ad gone the level is the player's again.
    hold({360, 700}, 30);
    letGo({360, 700});
    EXPECT_NE(plank.rotation(), angle);
    pressBack();
    play(2);
    EXPECT_EQ(m_engine->activeSceneName(), "Menu");
}

TEST_F(AdScreenTest, TheWinsCelebrationWaitsForTheLevelEndAdToGo) {
    auto sound = std::make_shared<Mivo::platform::audio::RecordingSoundPlayer>();
    Mivo::platform::audio::wireSoundPlayer(sound);
    services().settings->setInt("Level", 5);  // far enough for the level-end ad's pacing
    open("Level5");
    SceneObject& tree = *m_engine->find("Tree");
    const auto& look = *tree.getComponent<game::TreeLook>();
    for (int n = 0; n < 80; ++n) m_engine->dispatchContact2D(tree, m_engine->createObject("Drop"));
    ASSERT_TRUE(tree.getComponent<game::TreeWater>()->Completed);
    // The ad comes up a frame or so after the win: nothing of the celebration starts before.
    for (int f = 0; f < 5; ++f) {
        play(1);
        EXPECT_FALSE(look.celebrating()) << f;
        EXPECT_EQ(sound->played("win"), 0) << f;
    }
    ASSERT_NE(adOnScreen(), 0) << "the level-end interstitial, asked for at the 80th drop";
    play(60);
    EXPECT_FALSE(look.celebrating());
    EXPECT_EQ(sound->played("win"), 0);
    const auto& stars = *m_engine->find("WinPanel/Card/Stars")->getComponent<game::StarRow>();
    EXPECT_EQ(stars.shown(), 0) << "the stars wait with the celebration";
    ASSERT_TRUE(m_overlays->pressClose(adOnScreen()));
    play(2);
    EXPECT_TRUE(look.celebrating()) << "the player sees it once the ad is gone";
    EXPECT_EQ(stars.shown(), 1) << "80 drops: the first star fills";
    EXPECT_EQ(sound->played("win"), 1);
    play(static_cast<int>(game::TreeLook::kCelebrationSeconds * 60) + 30);
    EXPECT_FALSE(look.celebrating());
    EXPECT_EQ(sound->played("win"), 1);
}

TEST_F(AdScreenTest, AWinWithoutTheAdCelebratesAtOnce) {
    auto sound = std::make_shared<Mivo::platform::audio::RecordingSoundPlayer>();
    Mivo::platform::audio::wireSoundPlayer(sound);
    open("Level1");  // a first win: the pacing spares it
    SceneObject& tree = *m_engine->find("Tree");
    for (int n = 0; n < 80; ++n) m_engine->dispatchContact2D(tree, m_engine->createObject("Drop"));
    play(2);
    EXPECT_EQ(adOnScreen(), 0);
    EXPECT_TRUE(tree.getComponent<game::TreeLook>()->celebrating());
    EXPECT_EQ(sound->played("win"), 1);
}

TEST_F(AdScreenTest, TheShippedPacingSparesTheFirstWinsThenShowsAtMostOneEveryFewWinsWithACoolingTime) {
    // The shipped configuration: no level-end ad below level 4, then one in three eligible
    // wins at most, and never within 90 s of the last one.
    const auto shipped = nlohmann::json::parse(
        Mivo::platform::readWholeFile(std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets" / "gbcfg.json").value_or("{}"));
    EXPECT_EQ(shipped.value("advertparam_levelend_it_lowerlevel", 0), 4);
    EXPECT_EQ(shipped.value("advertparam_levelend_it_levelinterval", 0), 3);
    EXPECT_EQ(shipped.value("advertparam_levelend_it_levelcoolingtime", 0), 90);
}

// A fresh player wins the ten levels one after another, each win `secondsPerLevel` after the
// last; the wins that showed the level-end ad, by level.
class PacedWinsTest : public AdScreenTest, public ::testing::WithParamInterface<std::pair<int, std::vector<int>>> {};

TEST_P(PacedWinsTest, TheLevelEndAdShowsAtTheWinsThePacingAllows) {
    const auto& [secondsPerLevel, expected] = GetParam();
    open("Level1");
    std::vector<int> shown;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        if (level > 1) {
            ASSERT_TRUE(m_engine->loadSceneNow("Level" + std::to_string(level)));
            play(60);  // the ad loads again after a show
            ASSERT_TRUE(Mivo::MIVOManager::isLoadAdvertment("levelend_it"));
        }
        ServicesFixture::m_clock->advanceSeconds(secondsPerLevel);
        SceneObject& tree = *m_engine->find("Tree");
        for (int n = 0; n < 80; ++n) m_engine->dispatchContact2D(tree, m_engine->createObject("Drop"));
        play(5);
        if (const Mivo::platform::OverlayId ad = adOnScreen()) {
            shown.push_back(level);
            ASSERT_TRUE(m_overlays->pressClose(ad));
            play(2);
        }
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Pacing, PacedWinsTest,
                         ::testing::Values(std::pair{40, std::vector<int>{4, 7, 10}},  // three wins apart, cooled
                                         std::pair{20, std::vector<int>{4, 9}}),    // at 7 and 8 still cooling
                         [](const auto& p) { return std::to_string(p.param.first) + "sPerLevel"; });

TEST_F(AdScreenTest, BackNeverQuitsTheAppWhileAnAdIsUp) {
    open("Menu");
    game::Adcontrol::instance->ShowInterstitial();
    play(5);
    ASSERT_NE(adOnScreen(), 0);
    pressBack();
    play(2);
    EXPECT_EQ(adOnScreen(), 0);
    EXPECT_FALSE(m_app->quitRequested());
    pressBack();
    EXPECT_TRUE(m_app->quitRequested()) << "without an ad Back quits from the menu, as before";
}

TEST_F(AdScreenTest, TheHintShowsOnlyOnceTheRewardedVideoWasWatchedToItsEnd) {
    open("Level1");
    EXPECT_EQ(hintLabel(), "Hint");
    tapHint();
    ASSERT_NE(adOnScreen(), 0) << "the hint's rewarded video";
    EXPECT_FALSE(hint().hintShown());

    // Closed early (Back, as its close button): no reward, no hint.
    play(60);
    pressBack();
    play(30);
    EXPECT_EQ(adOnScreen(), 0);
    EXPECT_FALSE(hint().hintShown());
    EXPECT_FALSE(log().containsFragment("onAdRewarded"));
    EXPECT_EQ(m_engine->activeSceneName(), "Level1");

    // Watched to the end, then closed: the reward, and the hint.
    play(60);  // the next video loads as this one ends
    ASSERT_TRUE(Mivo::MIVOManager::isLoadAdvertment("gethint_rv"));
    tapHint();
    ASSERT_NE(adOnScreen(), 0);
    play(200);  // past the video's countdown
    EXPECT_FALSE(hint().hintShown()) << "the reward comes with the close";
    ASSERT_TRUE(m_overlays->pressClose(adOnScreen()));
    play(10);
    ASSERT_TRUE(hint().hintShown());

    // The outline is every turning plank at the angle the level's winning hold gives it.
    const auto* turn = m_engine->find("Platform1")->getComponent<game::RotatePlatform>();
    const SceneObject& plank = *turn->object();
    ASSERT_EQ(hint().outlines().size(), 1u);
    const auto& box = hint().outlines()[0];
    ASSERT_EQ(box.size(), 4u);
    const float expected = plank.rotation() + turn->speedRotate * std::round(hint().winningHold * 60.0f) / 60.0f;
    const Vec2 edge = box[1] - box[0];
    EXPECT_NEAR(std::atan2(edge.y, edge.x) * 180.0f / 3.14159265f, expected, 0.01f);
    const Vec2 centre = (box[0] + box[2]) * 0.5f;
    EXPECT_NEAR(centre.x, plank.position().x, 1e-4f);
    EXPECT_NEAR(centre.y, plank.position().y, 1e-4f);
}

TEST_F(AdScreenTest, AWatchedHintStaysThroughRestartsUntilTheLevelIsWon) {
    open("Level1");
    tapHint();
    ASSERT_NE(adOnScreen(), 0);
    play(200);
    ASSERT_TRUE(m_overlays->pressClose(adOnScreen()));
    play(10);
    ASSERT_TRUE(hint().hintShown());
    const auto outline = hint().outlines();

    // Restarted, and back from the menu: the hint is there, no second video.
    for (const char* way : {"restart", "menu"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "restart") click("RestartButton");
        else ASSERT_TRUE(m_engine->loadSceneNow("Menu") && m_engine->loadSceneNow("Level1"));
        play(2);
        EXPECT_EQ(adOnScreen(), 0);
        EXPECT_TRUE(hint().hintShown());
        EXPECT_EQ(hint().outlines(), outline);
    }
    // Another level has its own hint to buy.
    ASSERT_TRUE(m_engine->loadSceneNow("Level2"));
    play(2);
    EXPECT_FALSE(hint().hintShown());

    // Won, the hint is spent: the next play of the level asks for a video again.
    ASSERT_TRUE(m_engine->loadSceneNow("Level1"));
    play(2);
    ASSERT_TRUE(hint().hintShown());
    SceneObject& tree = *m_engine->find("Tree");
    for (int n = 0; n < 80; ++n) m_engine->dispatchContact2D(tree, m_engine->createObject("Drop"));
    play(2);
    click("WinRestartButton");
    play(2);
    EXPECT_FALSE(hint().hintShown());
}

TEST_F(AdScreenTest, WithoutAVideoReadyTheHintButtonSaysSoAndDoesNothingElse) {
    m_engine->createObject("AdBridge").addComponent<game::Adcontrol>();
    ASSERT_TRUE(m_engine->loadSceneNow("Level1"));
    frames(1);  // the preload has only just started
    ASSERT_FALSE(Mivo::MIVOManager::isLoadAdvertment("gethint_rv"));
    host().clear();
    click("HintButton");
    EXPECT_EQ(hintLabel(), "No video yet");
    EXPECT_TRUE(host().callsTo("reportEvent").empty()) << "no show, no load asked for";
    EXPECT_EQ(adOnScreen(), 0);
    frames(static_cast<int>(game::HintButton::kNoAdSeconds * 60) + 1);
    EXPECT_EQ(hintLabel(), "Hint");
    EXPECT_FALSE(hint().hintShown());
}

}  // namespace
