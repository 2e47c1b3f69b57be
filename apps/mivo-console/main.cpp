// mivo-console: the SDK on the sandbox ad networks without the game, driven by a
// script of commands (see usage() and docs/console.md).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/wiring/AppVersion.h"
#include "apps/mivo-console/ConfigCheck.h"
#include "apps/mivo-console/Console.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>

namespace {

// The options are fixed text, while the command list after them comes from the console's own
// command table.
void usage(std::FILE* out) {
    std::fputs(
        "usage: mivo-console [options] [SCRIPT | -]\n"
        "       mivo-console check [ADCFG.json [GBCFG.json]] [--sdk-table FILE] [--game-table FILE]\n"
        "check reads an advertisement and a global configuration (default: the asset folder's\n"
        "adcfg.json and gbcfg.json) without starting anything, and names every fault that makes\n"
        "the SDK refuse them and every silent fallback it would take, with the member's path;\n"
        "with a table, a translator's localisation table in place of the built-in one: its rows\n"
        "and cells, repeated ids, missing languages, text that is not UTF-8, ids the screens need.\n"
        "Its exit status: 0 clean, 1 warnings only, 2 faults.\n\n"
        "Runs the SDK on the sandbox ad networks without the game, one command a line from SCRIPT\n"
        "(or standard input; lines whose first non-blank is # are comments), and prints every log\n"
        "line, host call and listener callback as it happens. Exit status: 0 when every expectation\n"
        "held, 1 when one failed, 2 when a line was faulty (the script stops there).\n"
        "options:\n"
        "  --assets DIR     the asset folder the app starts with (default: assets beside the binary)\n"
        "  --data DIR       the app's data folder (default: a fresh temporary one, removed at the end)\n"
        "  --keep-data      keep the fresh data folder\n"
        "  --seed N         seeds the SDK's random source (the play model Random; default 1)\n"
        "  --set KEY=VALUE  an app setting (docs/settings.md); system_language is en_US.UTF-8 unless set;\n"
        "                   localization_sdk_table=FILE, localization_game_table=FILE read a table from a file\n"
        "  --version        the SDK's version\n"
        "  --help           this text\n"
        "Words are separated by blanks; \"double\" (with \\\" \\\\ \\n \\t) or 'single' quotes keep blanks.\n"
        "Relative paths in a script start at the script's folder. See docs/console.md.\n\n",
        out);
    std::fputs(console::Console::commands().help().c_str(), out);
}

// Reports on stderr and hands back the exit status, so a caller in main can stop with a single
// return.
int fail(const std::string& message) {
    std::fprintf(stderr, "mivo-console: %s\n", message.c_str());
    std::fprintf(stderr, "mivo-console --help tells the options\n");
    return console::kExitScriptError;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument selects the check; a script that is itself named check can be given
    // as ./check.
    if (argc >= 2 && std::string(argv[1]) == "check") {
        // check [ADCFG [GBCFG]] [--sdk-table FILE] [--game-table FILE]: with neither
        // configuration nor table, the asset folder's two configurations.
        console::CheckFiles files;
        std::vector<std::filesystem::path> configs;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            // A table option without a following file name fails this test, falls past the next
            // one because of its dash, and ends in the error. So do an empty argument and a third
            // configuration.
            if ((arg == "--sdk-table" || arg == "--game-table") && i + 1 < argc) {
                (arg == "--sdk-table" ? files.sdkTable : files.gameTable) = std::filesystem::path(argv[++i]);
            } else if (!arg.empty() && arg[0] != '-' && configs.size() < 2) {
                configs.emplace_back(arg);
            } else {
                return fail("check takes [ADCFG [GBCFG]] [--sdk-table FILE] [--game-table FILE], not " + arg);
            }
        }
        // A single path fills only adcfg and leaves gbcfg unset. The defaults apply only when no
        // table was named either, so a run with just --sdk-table checks no configuration.
        if (!configs.empty()) {
            files.adcfg = configs[0];
            if (configs.size() > 1) files.gbcfg = configs[1];
        } else if (!files.sdkTable && !files.gameTable) {
            const auto assets = Mivo::platform::executableFolder() / "assets";
            files.adcfg = assets / "adcfg.json";
            files.gbcfg = assets / "gbcfg.json";
        }
        return console::runCheck(files, std::cout);
    }
    console::Console::Options options;
    // The built-in settings and the fixed language go in before the arguments are read, so a later
    // --set can replace them.
    options.config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
    // A console run repeats on every machine: an English device unless told otherwise.
    options.config.set("system_language", "en_US.UTF-8");
    options.assets = Mivo::platform::executableFolder() / "assets";
    std::optional<std::string> script;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of its branches and is
        // reported below as incomplete.
        const bool hasValue = i + 1 < argc;
        if (arg == "--version") {
            std::puts(apps::versionText("mivo-console").c_str());
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return console::kExitOk;
        } else if (arg == "--assets" && hasValue) {
            options.assets = argv[++i];
        } else if (arg == "--data" && hasValue) {
            options.data = std::filesystem::path(argv[++i]);
        } else if (arg == "--keep-data") {
            options.keepData = true;
        } else if (arg == "--seed" && hasValue) {
            char* end = nullptr;
            const unsigned long long seed = std::strtoull(argv[++i], &end, 10);
            // The index already points at the value here. With "abc" no digit is read and end
            // stays at the start; with "12x" end stops at the x. Both are refused, and so is 0.
            if (end == argv[i] || *end != '\0' || seed == 0) return fail("--seed takes a whole number above 0");
            options.seed = seed;
        } else if (arg == "--set" && hasValue) {
            std::string error;
            if (!options.config.assignKnown(argv[++i], &error)) return fail(std::string("--set ") + argv[i] + ": " + error);
        } else if ((arg == "-" || arg.empty() || arg[0] != '-') && !script) {
            script = arg;
        } else {
            return fail("unknown or incomplete argument " + arg);
        }
    }

    std::ifstream file;
    // Reads standard input unless a script file is named. The file stream is declared at this
    // level because the session reads through the pointer until main returns.
    std::istream* in = &std::cin;
    if (script && *script != "-") {
        file.open(*script);
        if (!file) return fail("cannot read the script " + *script);
        in = &file;
        // Made absolute before the parent is taken: for a bare name such as run.txt the parent
        // alone would be empty, whereas this gives the current folder.
        options.scriptFolder = std::filesystem::absolute(std::filesystem::path(*script)).parent_path();
    } else {
        // Set only when commands come from standard input and that is a terminal; piped input
        // leaves it false.
        options.interactive = ::isatty(STDIN_FILENO) != 0;
    }
    // A relative --data path is resolved against the folder the program was started in, not the
    // script's folder.
    if (options.data && options.data->is_relative()) options.data = std::filesystem::absolute(*options.data);

    // The options are moved into the session, so every change to them has to come before this
    // line. What run returns becomes the exit status.
    console::Console session(std::move(options), stdout);
    return session.run(*in);
}
