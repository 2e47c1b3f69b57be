// watertree-solve: plays every level headless for each hold time on a grid (hold, release,
// simulate until the win or a time limit) and prints, per level, the hold times that win,
// the drops the tree drank and the share of winning hold times; a last line sums it up.
// With --check it exits with 1 when a level cannot be won, can be won without turning, is
// won at more than half of its hold times, has no winning window wider than one step, or its
// hint (the winning hold the level stores for its hint button) does not win; and when the
// winning share does not fall from the first level played to the last, and when a level gives
// three stars at as many hold times as one, or shows its failure screen on a hold that wins.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/wiring/AppVersion.h"
#include "LevelPlay.h"
#include "game/HintButton.h"
#include "game/TreeWater.h"
#include <mivo/platform/render/GameRunner.h>

namespace {

struct Options {
    int firstLevel = 1;
    int lastLevel = 10;
    double step = 0.05;
    double maxHold = 6.0;
    double limit = 30.0;
    bool check = false;
    bool verbose = false;
    bool misses = false;
    std::optional<std::filesystem::path> scenes;
    struct Picture {
        int level = 1;
        double hold = 0;
        double after = 0;  // seconds of play after the release; below 0: before the release
        std::string file;
    };
    std::vector<Picture> pictures;
};

// LEVEL:HOLD:AFTER:FILE
bool parsePicture(const std::string& text, Options::Picture& p);
std::string seconds(double s);

struct LevelReport {
    int level = 0;
    std::vector<double> holds;
    std::vector<solve::PlayResult> results;
    std::string error;
    std::optional<double> hint;  // the level's stored winning hold
    int twoStars = 0, threeStars = 0;  // the level's thresholds
    solve::PlayResult hintResult;

    double share() const { return results.empty() ? 0.0 : 100.0 * wins() / static_cast<double>(results.size()); }
    // The shortest and longest time from the release to the win, over the winning plays.
    std::string winTimes() const;
    int wins() const {
        int n = 0;
        for (const auto& r : results) n += r.won ? 1 : 0;
        return n;
    }
    // Share of all hold times that earn at least `stars` stars.
    double starShare(int stars) const {
        int n = 0;
        for (const auto& r : results) n += r.won && r.stars >= stars ? 1 : 0;
        return results.empty() ? 0.0 : 100.0 * n / static_cast<double>(results.size());
    }
    int mostDrops() const {
        int m = 0;
        for (const auto& r : results) m = std::max(m, r.won ? r.finalDrops : 0);
        return m;
    }
    // Runs of consecutive winning hold times, as index ranges [first, last].
    std::vector<std::pair<std::size_t, std::size_t>> windows() const {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (!results[i].won) continue;
            if (!out.empty() && out.back().second + 1 == i) out.back().second = i;
            else out.push_back({i, i});
        }
        return out;
    }
    // Index steps spanned by the widest window (0 for a single winning hold time).
    std::size_t widest() const {
        std::size_t w = 0;
        for (const auto& [a, b] : windows()) w = std::max(w, b - a);
        return w;
    }
    std::vector<std::string> faults() const {
        std::vector<std::string> f;
        if (!error.empty()) return {error};
        if (wins() == 0) f.push_back("cannot be won");
        if (!results.empty() && results.front().won) f.push_back("is won without turning");
        if (2 * wins() > static_cast<int>(results.size())) f.push_back("is won at more than half of its hold times");
        if (wins() > 0 && widest() < 2) f.push_back("has no winning window wider than one grid step");
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (results[i].cardBeforeWin) {
                f.push_back("shows the failure screen at a hold of " + seconds(holds[i]) + " s that wins");
                break;
            }
        }
        // Three stars ask for a near-best aim: fewer holds reach them than win at all.
        if (wins() > 0 && !(starShare(3) < starShare(1)))
            f.push_back("gives three stars at as many hold times as one star");
        if (!hint) f.push_back("has no hint (a HintButton with its winningHold)");
        else if (!hintResult.won)
            f.push_back("has a hint whose hold of " + seconds(*hint) + " s does not win (" +
                        std::to_string(hintResult.absorbed) + " drops)");
        return f;
    }
};

void usage() {
    std::puts(
        "usage: watertree-solve [options]\n"
        "  --levels A[-B]   the levels to play (default 1-10)\n"
        "  --step S         seconds between hold times on the grid (default 0.05)\n"
        "  --max S          the longest hold time (default 6)\n"
        "  --limit S        seconds of play after the release before a play counts as lost (default 30)\n"
        "  --check          exit with 1 unless every level is winnable, needs turning, is won at no more\n"
        "                   than half of its hold times, has a winning window wider than one step and\n"
        "                   a hint whose hold wins, and the winning share falls from the first level\n"
        "                   played to the last\n"
        "  --verbose        print every play\n"
        "  --misses         instead of solving, plays each level let go at once until its failure screen,\n"
        "                   then 20 s more, and prints the drops drunk, the seconds from the release to the\n"
        "                   last drop drunk and to the card; exits with 1 when a level is won after its card\n"
        "  --version        the game's and the SDK's versions\n"
        "  --scenes DIR     scene files in DIR (Level3.json, ...) take the place of the built-in ones\n"
        "  --picture L:H:A:FILE  instead of solving, writes a PNG of level L held H seconds, then\n"
        "                   released and played A seconds (A below 0: before the release)");
}

bool parseNumber(const char* text, double& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseLevels(const std::string& text, int& a, int& b) {
    const std::size_t dash = text.find('-');
    double x = 0, y = 0;
    if (!parseNumber(text.substr(0, dash).c_str(), x)) return false;
    y = x;
    if (dash != std::string::npos && !parseNumber(text.substr(dash + 1).c_str(), y)) return false;
    a = static_cast<int>(x);
    b = static_cast<int>(y);
    return a >= 1 && b >= a && a == x && b == y;
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    std::string t = buf;
    while (t.size() > 1 && t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

std::string LevelReport::winTimes() const {
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& p : results) {
        if (!p.won) continue;
        lo = any ? std::min(lo, p.secondsToWin) : p.secondsToWin;
        hi = any ? std::max(hi, p.secondsToWin) : p.secondsToWin;
        any = true;
    }
    if (!any) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, lo == hi ? "%.1f" : "%.1f-%.1f", lo, hi);
    return buf;
}

std::string windowText(const LevelReport& r) {
    std::string out;
    for (const auto& [a, b] : r.windows()) {
        if (!out.empty()) out += ", ";
        out += a == b ? seconds(r.holds[a]) : seconds(r.holds[a]) + "-" + seconds(r.holds[b]);
    }
    return out.empty() ? "none" : out;
}

bool parsePicture(const std::string& text, Options::Picture& p) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string::npos) return false;
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    double level = 0;
    if (!parseNumber(parts[0].c_str(), level) || level < 1 || level != std::floor(level)) return false;
    if (!parseNumber(parts[1].c_str(), p.hold) || p.hold < 0) return false;
    if (!parseNumber(parts[2].c_str(), p.after)) return false;
    p.level = static_cast<int>(level);
    p.file = text.substr(start);
    return !p.file.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double v = 0;
        if (arg == "--version") {
            std::puts(apps::versionText("watertree-solve").c_str());
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg == "--levels" && hasValue && parseLevels(argv[i + 1], o.firstLevel, o.lastLevel)) {
            ++i;
        } else if (arg == "--step" && hasValue && parseNumber(argv[i + 1], v) && v >= 1.0 / 60.0) {
            o.step = v;
            ++i;
        } else if (arg == "--max" && hasValue && parseNumber(argv[i + 1], v) && v >= 0 && v <= 600) {
            o.maxHold = v;
            ++i;
        } else if (arg == "--limit" && hasValue && parseNumber(argv[i + 1], v) && v > 0 && v <= 600) {
            o.limit = v;
            ++i;
        } else if (arg == "--check") {
            o.check = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--misses") {
            o.misses = true;
        } else if (arg == "--scenes" && hasValue) {
            o.scenes = argv[i + 1];
            ++i;
        } else if (arg == "--picture" && hasValue) {
            Options::Picture p;
            if (!parsePicture(argv[i + 1], p)) {
                std::fprintf(stderr, "watertree-solve: --picture takes LEVEL:HOLD:AFTER:FILE\n");
                return 2;
            }
            o.pictures.push_back(p);
            ++i;
        } else {
            std::fprintf(stderr, "watertree-solve: unknown or incomplete argument %s\n", arg.c_str());
            usage();
            return 2;
        }
    }

    solve::wireQuietServices(o.scenes);
    struct Unwire {
        ~Unwire() { solve::unwireServices(); }
    } unwire;
    if (!o.pictures.empty()) {
        for (const auto& p : o.pictures) {
            solve::LevelPlayer player(p.level);
            if (!player.ready()) {
                std::fprintf(stderr, "watertree-solve: %s\n", player.error().c_str());
                return 1;
            }
            player.hold(p.hold);
            if (p.after >= 0) {
                player.release();
                for (int f = 0; f < static_cast<int>(std::lround(p.after * 60.0)); ++f) player.frame();
            }
            if (!Mivo::platform::render::renderToPng(player.engine(), 540, 960, 1, p.file)) return 1;
            std::printf("%s: level %d, hold %s s, %s; %d drops drunk\n", p.file.c_str(), p.level, seconds(p.hold).c_str(),
                        p.after >= 0 ? (seconds(p.after) + " s after the release").c_str() : "not released",
                        player.absorbed());
        }
        return 0;
    }
    if (o.misses) {
        std::printf("%-6s %-10s %-16s %s\n", "level", "drunk", "last drink (s)", "release to card (s)");
        bool wonAfterCard = false;
        for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
            const solve::PlayResult p = solve::LevelPlayer::playToCard(level, 0.0, 60.0);
            std::printf("%-6d %-10d %-16s %s%s\n", level, p.absorbed, p.lastDrink < 0 ? "-" : seconds(p.lastDrink).c_str(),
                        p.secondsToCard < 0 ? "none in 60 s" : seconds(p.secondsToCard).c_str(),
                        p.cardBeforeWin ? ", then won" : (p.won ? ", won" : ""));
            wonAfterCard = wonAfterCard || p.cardBeforeWin;
            std::fflush(stdout);
        }
        return wonAfterCard ? 1 : 0;
    }
    const auto points = static_cast<std::size_t>(std::floor(o.maxHold / o.step + 1e-9)) + 1;
    std::printf("hold times 0 to %s s every %s s (%zu per level), %s s of play after the release\n",
                seconds(o.maxHold).c_str(), seconds(o.step).c_str(), points, seconds(o.limit).c_str());
    // share: winning hold times of all; stars: the shares of all hold times that earn one,
    // two and three stars (the drops drunk once the water is done, against the level's
    // thresholds: two / three); most: the most drops a winning hold brings; to win: seconds
    // from the release to the win; no turn: drops drunk when the water is let go at once; best
    // miss: the most drops drunk by a hold time that loses; hint: the level's stored winning
    // hold, and whether playing it wins.
    std::printf("%-6s %-8s %-6s %-14s %-9s %-6s %-11s %-8s %-10s %-10s %s\n", "level", "share", "wins", "stars 1/2/3",
                "for 2/3", "most", "to win (s)", "no turn", "best miss", "hint (s)", "winning hold times (s)");
    std::fflush(stdout);

    std::vector<LevelReport> reports;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        LevelReport r;
        r.level = level;
        {
            solve::LevelPlayer probe(level);
            if (!probe.ready()) r.error = probe.error();
            for (auto* obj : probe.engine().objects()) {
                if (const auto* h = obj->getComponent<game::HintButton>()) r.hint = static_cast<double>(h->winningHold);
                if (const auto* t = obj->getComponent<game::TreeWater>()) {
                    r.twoStars = t->twoStars;
                    r.threeStars = t->threeStars;
                }
            }
        }
        if (r.error.empty() && r.hint) r.hintResult = solve::LevelPlayer::play(level, *r.hint, o.limit);
        for (std::size_t i = 0; r.error.empty() && i < points; ++i) {
            const double hold = static_cast<double>(i) * o.step;
            r.holds.push_back(hold);
            r.results.push_back(solve::LevelPlayer::play(level, hold, o.limit));
            if (o.verbose) {
                const auto& p = r.results.back();
                std::printf("  level %d hold %s s: %s, %d drops%s\n", level, seconds(hold).c_str(), p.won ? "won" : "lost",
                            p.won ? p.finalDrops : p.absorbed,
                            p.won ? (" in " + seconds(p.secondsToWin) + " s, " + std::to_string(p.stars) + " stars").c_str() : "");
            }
        }
        int bestMiss = 0;
        for (const auto& p : r.results)
            if (!p.won) bestMiss = std::max(bestMiss, p.absorbed);
        const int noTurn = r.results.empty() ? 0 : r.results.front().absorbed;
        char shareText[16];
        std::snprintf(shareText, sizeof shareText, "%.0f%%", r.share());
        const std::string hintText = r.hint ? seconds(*r.hint) + (r.hintResult.won ? " wins" : " loses") : "none";
        char starText[32];
        std::snprintf(starText, sizeof starText, "%.0f/%.0f/%.0f%%", r.starShare(1), r.starShare(2), r.starShare(3));
        const std::string thresholds = std::to_string(r.twoStars) + "/" + std::to_string(r.threeStars);
        std::printf("%-6d %-8s %-6d %-14s %-9s %-6d %-11s %-8d %-10d %-10s %s\n", level, shareText, r.wins(), starText,
                    thresholds.c_str(), r.mostDrops(), r.winTimes().c_str(), noTurn, bestMiss, hintText.c_str(),
                    r.error.empty() ? windowText(r).c_str() : r.error.c_str());
        for (const auto& f : r.faults()) std::printf("       level %d %s\n", level, f.c_str());
        std::fflush(stdout);
        reports.push_back(std::move(r));
    }

    int winnable = 0, faulty = 0, wins = 0, ads = 0, adWins = 0;
    for (const auto& r : reports) {
        winnable += r.wins() > 0 ? 1 : 0;
        faulty += r.faults().empty() ? 0 : 1;
        wins += r.wins();
        for (const auto& p : r.results) ads += p.adShown ? 1 : 0;
        if (r.hintResult.won) {
            ++adWins;
            ads += r.hintResult.adShown ? 1 : 0;
        }
    }
    adWins += wins;
    if (solve::repeatedLogLines() > 0)
        std::fprintf(stderr, "(%d repeats of the lines above left out)\n", solve::repeatedLogLines());
    // The levels get harder: the first level played must be won at more of its hold times
    // than the last.
    const bool falls = reports.size() < 2 || reports.front().share() > reports.back().share();
    if (!falls)
        std::printf("       the winning share does not fall from level %d (%.0f%%) to level %d (%.0f%%)\n",
                    reports.front().level, reports.front().share(), reports.back().level, reports.back().share());
    std::printf("%zu levels: %d winnable, %d with faults (%s)\n", reports.size(), winnable, faulty,
                faulty == 0 ? "every level needs aiming and can be won" : "see above");
    // As in the app, each win makes a paced try at the level-end ad (each play a fresh
    // install, the cooling time on game time); the sandbox networks answer it.
    std::printf("level-end ads: %d of %d wins showed one (the hints' plays included; closed at once)\n", ads, adWins);
    return o.check && (faulty > 0 || !falls) ? 1 : 0;
}
