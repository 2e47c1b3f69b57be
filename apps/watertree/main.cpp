// The game: opens its window on the splash scene. Flags let tests and tools
// run it without a person (see usage()).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/watertree/LevelReport.h"
#include "apps/wiring/AppVersion.h"
#include "apps/wiring/AppServices.h"
#include "game/GameSetup.h"
#include <mivo/platform/audio/MixerSoundPlayer.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/render/GameRunner.h>
#include <mivo/platform/scene/Engine.h>

namespace {

// Turns the command line into settings, run options and an optional report, then runs the game
// with them. The arguments are read in one pass, and a wrong one ends the program with status 2
// before any service or engine exists. After that the order matters: the services are wired first,
// the sound player reads its folder from them, and the engine is built on top and given its
// systems. When the run ends, the report is finished while the engine still exists, then the sound
// player is unwired.
void usage() {
    std::puts(
        "usage: watertree [options]\n"
        "  --headless            no window: frames step at 1/60 s, as fast as they can\n"
        "  --frames N            stop after N frames\n"
        "  --seconds S           stop after S seconds of game time\n"
        "  --screenshot FILE     write a PNG of the last frame\n"
        "  --size WxH            the window (or headless screen) in pixels (default 540x960)\n"
        "  --renderer R          what the window draws with: auto (default: accelerated, unless its GL\n"
        "                        driver draws on the CPU), accelerated, or software\n"
        "  --data-dir DIR        the app's persistent data folder (settings store, device id)\n"
        "  --asset-dir DIR       the read-only asset folder (default: assets beside the binary)\n"
        "  --set KEY=VALUE       overrides one of the app's settings (see docs/settings.md)\n"
        "  --version             the game's and the SDK's versions\n"
        "scripted input (times in seconds of game time):\n"
        "  --hold T:D[:X,Y]      hold the pointer from T for D seconds (at pixel X,Y; default the centre)\n"
        "  --click T:NAME        click the button named NAME (an object name or path) at T\n"
        "  --key T:KEY[:D]       press KEY (Escape, Space, Back, Enter, ...) at T, held D seconds\n"
        "  --call T:OBJECT:OP[:ARG]  call the scene object's public operation OP at T (also when hidden)\n"
        "  --input FILE          a script of such actions, one per line (hold T D [X Y], click T NAME,\n"
        "                        key T KEY [D], call T OBJECT OP [ARG])\n"
        "  an action that finds nothing to act on (a button not on the screen) makes the exit status 4\n"
        "watching a run:\n"
        "  --report FILE         the level's counts as JSON lines (- for standard output): at the end\n"
        "  --report-at T[,T...]  and also at these seconds of game time");
}

// Takes the text only if all of it is a non-negative number: "12x" fails because parsing stops
// before the x, and empty text, a leading plus or an overflow fail too. `out` may already be
// written when the answer is false ("-5" stores -5), so use it only on true.
bool parseInt(const char* text, std::int64_t& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

// Same whole-text rule as parseInt, with fractions and exponents allowed: "2.5e1" gives 25. A NaN
// fails because its comparison with 0 is false.
bool parseSeconds(const char* text, double& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

// "540x960" splits at the first x into 540 and 960; "540x960x2" fails because the second half is
// not a whole number. The range is checked before narrowing to int, and w and h are written only
// on success.
bool parseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::int64_t a = 0, b = 0;
    if (!parseInt(text.substr(0, x).c_str(), a) || !parseInt(text.substr(x + 1).c_str(), b)) return false;
    if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Returns the exit status so that main can report and leave in one statement. The message goes to
// stderr, the usage text to stdout.
int fail(const std::string& message) {
    std::fprintf(stderr, "watertree: %s\n", message.c_str());
    usage();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Mivo::platform::AppConfig config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
    Mivo::platform::render::RunOptions options;
    std::optional<std::string> reportFile;
    std::vector<double> reportTimes;
    // Each branch that uses `value` steps i once more to skip it. A flag that needs a value but
    // comes last matches no branch and ends in the final else. The value itself is not checked for
    // looking like a flag: "--screenshot --headless" names a file "--headless".
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        std::string error;
        if (arg == "--version") {
            std::puts(apps::versionText("watertree").c_str());
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && hasValue) {
            std::int64_t n = 0;
            if (!parseInt(value, n)) return fail("--frames takes a whole number");
            options.frames = n;
            ++i;
        } else if (arg == "--seconds" && hasValue) {
            double s = 0;
            if (!parseSeconds(value, s)) return fail("--seconds takes a number of seconds");
            options.seconds = s;
            ++i;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = value;
            ++i;
        } else if (arg == "--size" && hasValue) {
            if (!parseSize(value, options.width, options.height)) return fail("--size takes WxH, 64 to 8192 pixels");
            ++i;
        } else if (arg == "--renderer" && hasValue) {
            const std::string r = value;
            if (r == "auto") options.renderer = Mivo::platform::render::Renderer::Auto;
            else if (r == "accelerated") options.renderer = Mivo::platform::render::Renderer::Accelerated;
            else if (r == "software") options.renderer = Mivo::platform::render::Renderer::Software;
            else return fail("--renderer takes auto, accelerated or software");
            ++i;
        } else if (arg == "--data-dir" && hasValue) {
            config.set("data_dir", value);
            ++i;
        } else if (arg == "--asset-dir" && hasValue) {
            config.set("asset_dir", value);
            ++i;
        } else if (arg == "--set" && hasValue) {
            if (!config.assignKnown(value, &error)) return fail(std::string("--set ") + value + ": " + error);
            ++i;
        } else if ((arg == "--hold" || arg == "--click" || arg == "--key" || arg == "--call") && hasValue) {
            // Dropping the two dashes turns "--hold" into "hold", the same action word a script
            // file uses. Actions from flags and from --input files gather in one script.
            if (!options.script.addArgument(arg.substr(2), value, &error)) return fail(arg + ": " + error);
            ++i;
        } else if (arg == "--report" && hasValue) {
            reportFile = value;
            ++i;
        } else if (arg == "--report-at" && hasValue) {
            std::string list = value;
            // For "5,10" the pieces start at 0 and 2, then start becomes 5, past the size of 4,
            // and the loop ends. The <= lets a trailing comma yield an empty last piece, which
            // parseSeconds refuses.
            for (std::size_t start = 0; start <= list.size();) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                double t = 0;
                if (!parseSeconds(list.substr(start, comma - start).c_str(), t))
                    return fail("--report-at takes seconds of game time, separated by commas");
                reportTimes.push_back(t);
                start = comma + 1;
            }
            ++i;
        } else if (arg == "--input" && hasValue) {
            const std::optional<std::string> text = Mivo::platform::readWholeFile(value);
            if (!text) return fail(std::string("--input: cannot read ") + value);
            if (!options.script.addScript(*text, &error)) return fail(std::string("--input ") + value + ": " + error);
            ++i;
        } else {
            return fail("unknown or incomplete argument " + arg);
        }
    }
    // Checked after the loop so that the two flags may come in either order.
    if (!reportTimes.empty() && !reportFile) return fail("--report-at needs --report FILE");
    std::FILE* reportOut = nullptr;
    if (reportFile) {
        // Opening with "w" empties an existing file. Doing it here makes an unwritable path fail
        // before anything is started.
        reportOut = *reportFile == "-" ? stdout : std::fopen(reportFile->c_str(), "w");
        if (reportOut == nullptr) return fail("--report: cannot write " + *reportFile);
    }
    // Declared before the engine, so it is destroyed after it; the engine's systems use these
    // services.
    apps::AppServices services(config, Mivo::platform::embeddedResourceTable(), apps::AppServices::Options{options.headless});
    // Headless runs play into SDL's dummy audio driver: the same code path, nothing heard.
    const std::optional<std::string> soundDir = Mivo::platform::services().config.get("sound_dir");
    // An unset or empty "sound_dir" falls back to the sounds folder beside the binary.
    Mivo::platform::audio::wireSoundPlayer(Mivo::platform::audio::MixerSoundPlayer::open(
        soundDir && !soundDir->empty() ? std::filesystem::path(*soundDir) : Mivo::platform::executableFolder() / "sounds",
        options.headless));
    Mivo::platform::scene::Engine engine;
    game::setUpEngine(engine);
    services.addSystems(engine);
    // The engine shares ownership, but main keeps its own pointer to write the end of the report
    // after the run. It stays null when no report was asked for.
    std::shared_ptr<LevelReport> report;
    if (reportOut != nullptr) {
        report = std::make_shared<LevelReport>(reportOut, reportTimes);
        engine.addSystem(report);
    }
    // The options are moved away here, so nothing below may read them.
    const int code = Mivo::platform::render::runGame(engine, std::move(options));
    if (report) {
        report->writeEnd(engine);
        // Standard output was not opened here, so it is left open.
        if (reportOut != stdout) std::fclose(reportOut);
    }
    Mivo::platform::audio::wireSoundPlayer(nullptr);
    return code;
}
