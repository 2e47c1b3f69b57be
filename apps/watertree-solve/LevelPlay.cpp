#include "LevelPlay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>

#include "apps/wiring/AppServices.h"
#include "game/FailScreen.h"
#include "game/GameSetup.h"
#include "game/LevelProgress.h"
#include "game/TreeWater.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/ui/UiSystem.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/WaterSpawner.h>
#include <mivo/MIVOUtil.h>

namespace solve {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// A play ends as lost once the tree has drunk nothing for this many frames.
constexpr int kQuietFrames = 8 * 60;
// How long a play to the failure screen goes on under it.
constexpr int kAfterCardFrames = 20 * 60;
// A won play is done with its stars once the tree has drunk nothing for this many frames.
constexpr int kStarsQuietFrames = 4 * 60;
// How long a won play waits for the level-end ad to show.
constexpr int kAdFrames = 2 * 60;

int g_repeats = 0;
// The SDK's clock, on game time as the sandbox networks are: the level-end ad's cooling time
// passes with the frames played, the same on every run.
std::shared_ptr<Mivo::platform::ManualClock> g_gameClock;

void tick() {
    if (g_gameClock) g_gameClock->advanceSeconds(kFrame);
}

class WarningsToStderr final : public Mivo::platform::LogSink {
public:
    void write(Mivo::platform::LogLevel level, std::string_view line) override {
        if (level == Mivo::platform::LogLevel::Info) return;
        if (!m_seen.emplace(line).second) {
            ++g_repeats;
            return;
        }
        std::fprintf(stderr, "%s: %.*s\n", Mivo::platform::logLevelName(level), static_cast<int>(line.size()), line.data());
    }

private:
    std::set<std::string, std::less<>> m_seen;
};

// Scene files from a folder first, then the compiled-in resources.
class SceneFolder final : public Mivo::platform::ResourceSource {
public:
    SceneFolder(std::filesystem::path folder, std::shared_ptr<Mivo::platform::ResourceSource> base)
        : m_folder(std::move(folder)), m_base(std::move(base)) {}
    std::optional<std::string> load(std::string_view name) const override {
        constexpr std::string_view kScenes = "scenes/";
        if (name.starts_with(kScenes) && name.find('/', kScenes.size()) == std::string_view::npos) {
            const std::filesystem::path file = m_folder / (std::string(name.substr(kScenes.size())) + ".json");
            if (std::filesystem::exists(file)) return Mivo::platform::readWholeFile(file);
        }
        return m_base->load(name);
    }

private:
    std::filesystem::path m_folder;
    std::shared_ptr<Mivo::platform::ResourceSource> m_base;
};

}  // namespace

int repeatedLogLines() { return g_repeats; }

// The app's services, as the headless app makes them, and the data folder of their own
// they write to (the host's record of calls), removed with them.
struct AppRun {
    std::filesystem::path dataDir;
    std::unique_ptr<apps::AppServices> services;
    ~AppRun() {
        services.reset();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }
};
// Let go by unwireServices, at the latest when the process exits (before the services
// it holds are destroyed).
AppRun* g_app = nullptr;

std::filesystem::path freshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "watertree-solve-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void wireQuietServices(const std::optional<std::filesystem::path>& scenes) {
    unwireServices();
    auto run = std::make_unique<AppRun>();
    Mivo::platform::AppConfig config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
    // Plays never touch a player's data folder.
    run->dataDir = freshDataDir();
    if (!run->dataDir.empty()) config.set("data_dir", run->dataDir.string());
    // As the headless app: the SDK starts on the configurations shipped beside the binary,
    // and the sandbox ad networks answer on game time.
    run->services = std::make_unique<apps::AppServices>(config, Mivo::platform::embeddedResourceTable(),
                                                        apps::AppServices::Options{true});
    Mivo::platform::Services& s = Mivo::platform::services();
    s.log = std::make_shared<WarningsToStderr>();
    if (scenes) s.resources = std::make_shared<SceneFolder>(*scenes, s.resources);
    s.settings = Mivo::platform::SettingsStore::inMemory();
    g_gameClock = std::make_shared<Mivo::platform::ManualClock>(s.clock ? s.clock->now() : Mivo::platform::kUnixEpochTicks);
    s.clock = g_gameClock;
    static const bool atExit = std::atexit(unwireServices) == 0;
    (void)atExit;
    g_app = run.release();
}

void unwireServices() {
    delete g_app;
    g_app = nullptr;
}

LevelPlayer::LevelPlayer(int level, int screenWidth, int screenHeight)
    : m_engine(std::make_unique<Mivo::platform::scene::Engine>()) {
    // Every play starts from a fresh install, on the run the SDK was started in: the run
    // count it raised at its start (which the ads' launch limits read) goes along.
    auto fresh = Mivo::platform::SettingsStore::inMemory();
    if (const auto& store = Mivo::platform::services().settings) {
        const std::string runs = Mivo::MIVOUtil::PREFERENCE_TAG_APPRUNCOUNT;
        if (const auto n = store->getInt(runs)) fresh->setInt(runs, *n);
    }
    Mivo::platform::services().settings = std::move(fresh);
    Mivo::platform::services().app = std::make_shared<Mivo::platform::HeadlessAppControl>(screenWidth, screenHeight);
    game::setUpEngine(*m_engine);
    // The frame's services (HTTP poll, the ad networks' pump, the ads' overlays), as the app adds them.
    if (g_app) g_app->services->addSystems(*m_engine);
    m_engine->setScreenSize(screenWidth, screenHeight);
    const auto& list = m_engine->buildList();
    if (level < 1 || level >= static_cast<int>(list.size())) {
        m_error = "no level " + std::to_string(level) + " in the build list";
        return;
    }
    // As for a player who has come this far: the level screen's title names the stored level.
    Mivo::platform::services().settings->setInt(game::LevelProgress::kKey, level);
    // The app's first scene comes first, so whatever it sets up for good is there.
    if (!m_engine->start() || !m_engine->loadSceneNow(list[static_cast<std::size_t>(level)])) {
        m_error = "level " + std::to_string(level) + " does not load";
        return;
    }
    frame();  // first frames: the water is reset, the counts zeroed
    if (tree() == nullptr) m_error = "level " + std::to_string(level) + " has no TreeWater";
    else if (Mivo::platform::world::WaterSpawner::instance() == nullptr) m_error = "level " + std::to_string(level) + " has no water";
    else if (!Mivo::platform::ui::UiSystem::centerOf(*m_engine, "ReleaseButton")) m_error = "level " + std::to_string(level) + " has no ReleaseButton";
    if (!m_error.empty()) return;

    // Somewhere to hold that is not a control: the middle of the screen, or the first
    // free point on a coarse grid.
    const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    m_holdAt = {w * 0.5f, h * 0.5f};
    for (int i = 0; i <= 8; ++i) {
        m_engine->input().pointerMoved(m_holdAt);
        if (!m_engine->isPointerOverControl()) break;
        m_holdAt = {w * (0.1f + 0.1f * static_cast<float>(i)), h * 0.45f};
    }
}

LevelPlayer::~LevelPlayer() {
    // The overlays drew into this engine; the next play's engine brings its own.
    Mivo::platform::services().overlays = nullptr;
}

void LevelPlayer::frame() {
    m_engine->input().beginFrame();
    m_engine->frame(kFrame);
    tick();
}

void LevelPlayer::hold(double seconds) {
    const auto frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) {
        m_engine->input().beginFrame();
        m_engine->input().pointerEvent(true, m_holdAt);
        m_engine->frame(kFrame);
        tick();
    }
    m_engine->input().beginFrame();
    m_engine->input().pointerEvent(false, m_holdAt);
    m_engine->frame(kFrame);
    tick();
}

bool LevelPlayer::release() {
    const auto at = Mivo::platform::ui::UiSystem::centerOf(*m_engine, "ReleaseButton");
    if (!at) return false;
    m_engine->input().beginFrame();
    m_engine->input().pointerEvent(true, *at);
    m_engine->frame(kFrame);
    tick();
    m_engine->input().beginFrame();
    m_engine->input().pointerEvent(false, *at);
    m_engine->frame(kFrame);
    tick();
    return true;
}

bool LevelPlayer::closeLevelEndAd() {
    // The win asked for the interstitial: the network answers within a few frames, and the
    // player closes what it shows, so nothing of this play is left on the next one's screen.
    for (int f = 0; f < kAdFrames; ++f) {
        const auto& overlays = Mivo::platform::services().overlays;
        if (const Mivo::platform::OverlayId shown = overlays ? overlays->topFullScreen() : 0) {
            overlays->pressClose(shown);
            frame();
            return true;
        }
        frame();
    }
    return false;
}

game::TreeWater* LevelPlayer::tree() const {
    for (auto* o : m_engine->objects()) {
        if (auto* t = o->getComponent<game::TreeWater>()) return t;
    }
    return nullptr;
}

bool LevelPlayer::won() const {
    const game::TreeWater* t = tree();
    return t != nullptr && t->Completed;
}

int LevelPlayer::stars() const {
    const game::TreeWater* t = tree();
    return t != nullptr ? t->stars() : 0;
}

bool LevelPlayer::failed() const {
    for (auto* o : m_engine->objects()) {
        if (const auto* f = o->getComponent<game::FailScreen>()) return f->shown();
    }
    return false;
}

int LevelPlayer::absorbed() const {
    const game::TreeWater* t = tree();
    return t != nullptr ? t->WaterDrops : 0;
}

int LevelPlayer::flowing() const {
    const auto* water = Mivo::platform::world::WaterSpawner::instance();
    return water != nullptr && water->kit() != nullptr ? water->kit()->countIn(Mivo::platform::water::DropState::Flowing) : 0;
}

PlayResult LevelPlayer::play(int level, double holdSeconds, double limitSeconds) {
    PlayResult r;
    LevelPlayer player(level);
    if (!player.ready()) return r;
    player.hold(holdSeconds);
    if (!player.release()) return r;
    const auto limit = static_cast<int>(std::lround(limitSeconds * 60.0));
    int lastDrink = 0, drunk = 0;
    while (r.framesAfterRelease < limit && !player.won()) {
        player.frame();
        ++r.framesAfterRelease;
        if (r.secondsToCard < 0 && player.failed()) r.secondsToCard = r.framesAfterRelease * kFrame;
        if (player.absorbed() + player.flowing() < game::TreeWater::kDropsToWin) break;
        // Water that has stopped reaching the tree for this long lies still where it fell.
        if (player.absorbed() != drunk) {
            drunk = player.absorbed();
            lastDrink = r.framesAfterRelease;
        }
        if (r.framesAfterRelease - lastDrink > kQuietFrames) break;
    }
    r.won = player.won();
    // The failure screen is the game's own verdict: it must never come on a play that wins.
    r.cardBeforeWin = r.won && r.secondsToCard >= 0;
    r.absorbed = player.absorbed();
    if (r.won) {
        r.secondsToWin = r.framesAfterRelease * kFrame;
        r.adShown = player.closeLevelEndAd();
        // The tree drinks on: the stars go by the drops drunk once the water is done.
        int quiet = 0, last = player.absorbed();
        for (int f = 0; f < limit && quiet < kStarsQuietFrames && player.flowing() > 0; ++f) {
            player.frame();
            quiet = player.absorbed() != last ? 0 : quiet + 1;
            last = player.absorbed();
        }
        r.finalDrops = player.absorbed();
        r.stars = player.stars();
    }
    return r;
}

PlayResult LevelPlayer::playToCard(int level, double holdSeconds, double limitSeconds) {
    PlayResult r;
    LevelPlayer player(level);
    if (!player.ready()) return r;
    player.hold(holdSeconds);
    if (!player.release()) return r;
    const auto limit = static_cast<int>(std::lround(limitSeconds * 60.0));
    int drunk = 0;
    while (r.framesAfterRelease < limit && !player.won() && !player.failed()) {
        player.frame();
        ++r.framesAfterRelease;
        if (player.absorbed() != drunk) {
            drunk = player.absorbed();
            r.lastDrink = r.framesAfterRelease * kFrame;
        }
    }
    if (player.failed()) r.secondsToCard = r.framesAfterRelease * kFrame;
    // Played on, to see what the water still does under the card: the drops it brings, the
    // last of them, and never a win.
    for (int f = 0; f < kAfterCardFrames && r.secondsToCard >= 0 && !player.won(); ++f) {
        player.frame();
        ++r.framesAfterRelease;
        if (player.absorbed() != drunk) {
            drunk = player.absorbed();
            r.lastDrink = r.framesAfterRelease * kFrame;
        }
    }
    r.won = player.won();
    r.cardBeforeWin = r.won && r.secondsToCard >= 0;
    r.absorbed = player.absorbed();
    return r;
}

}  // namespace solve
