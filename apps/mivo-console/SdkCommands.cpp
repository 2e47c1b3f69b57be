// Starting the SDK, a new app start, and what the SDK built.
#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"

namespace console {
namespace {

using Mivo::advertisement::AdvertBaseController;
using Mivo::advertisement::AdvertManager;
using Mivo::advertisement::AdvertPlacement;

// Reads assets=DIR and data=DIR|fresh into `folders`; true when one was given.
bool readFolders(Console& console, const ScriptLine& line, Folders& folders, bool allowData, const std::string& usage) {
    // The result tells start whether the user named a folder at all. The callers pass their own
    // copy of the folders, so an error halfway through the words leaves the running process as it
    // was.
    bool given = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
        std::string key, value;
        // An empty value such as "assets=" is refused like a word without "=".
        if (!splitOption(line[i], key, value) || value.empty()) throw CommandError("usage: " + usage);
        if (key == "assets") {
            folders.assets = console.resolvePath(value);
            // Not a faulty line (an app may ship without assets), but surely not what QA meant.
            std::error_code ec;
            // With an error code given, the test does not throw; a path that cannot be examined
            // counts as missing and brings the same warning. The folder is taken all the same.
            if (!std::filesystem::is_directory(folders.assets, ec))
                console.transcript().answer("console: warning: the asset folder " + folders.assets.string() +
                                            " does not exist: the SDK finds no gbcfg.json or adcfg.json there");
        } else if (key == "data" && allowData) {
            // Only a bare fresh asks for a new folder; data="fresh" means a folder of that name.
            folders.data = (value == "fresh" && !line[i].quoted) ? console.freshDataFolder() : console.resolvePath(value);
        } else {
            // Reached for an unknown key, and also for data= when the caller does not allow it, as
            // in restart.
            throw CommandError("usage: " + usage);
        }
        given = true;
    }
    return given;
}

// Begins with the folders of the running process, or the console's when none runs, so a word
// changes just the folder it names. Then there are three ways on: refuse, make a new process, or
// call init in the one that runs.
void start(Console& console, const ScriptLine& line) {
    const std::string usage = "start [assets=DIR] [data=DIR|fresh]";
    ConsoleProcess* running = console.currentProcess();
    Folders folders = running ? running->folders() : console.folders();
    const bool given = readFolders(console, line, folders, true, usage);
    // Once the SDK has started, its folders are fixed for that process. Naming the same folders
    // again is no error: the line then just calls init once more.
    if (running && running->sdkStarted() && given && folders != running->folders())
        throw CommandError("the SDK runs already on other folders; restart starts the app anew");
    // A process whose SDK has not started yet can still be replaced by one on other folders.
    ConsoleProcess& p = (!running || (given && folders != running->folders())) ? console.newProcess(folders) : *running;
    console.setResult("MIVOManager::init", p.initSdk());
}

// Always makes a new process, even when nothing runs. Because data= is not allowed, the data
// folder carries over, and what was stored there is found by the next start.
void restart(Console& console, const ScriptLine& line) {
    ConsoleProcess* running = console.currentProcess();
    Folders folders = running ? running->folders() : console.folders();
    // The words are read before the old process is given up, so a faulty line does not end it.
    readFolders(console, line, folders, false, "restart [assets=DIR]");
    console.transcript().say("console: the app process ends; a new one starts");
    ConsoleProcess& p = console.newProcess(folders);
    console.setResult("MIVOManager::init", p.initSdk());
}

// Any value other than Rotate and Random is shown as Priority, so an unknown number looks the same
// as the default here.
const char* playModelName(int model) {
    switch (model) {
        case AdvertPlacement::SHOWTYPE_ROTATE: return "Rotate";
        case AdvertPlacement::SHOWTYPE_RANDOM: return "Random";
        default: return "Priority";
    }
}

// Any state outside the three named ones is shown as idle.
const char* stateName(int state) {
    switch (state) {
        case AdvertBaseController::STATE_LOADING: return "loading";
        case AdvertBaseController::STATE_LOADED: return "loaded";
        case AdvertBaseController::STATE_ERROR: return "error";
        default: return "idle";
    }
}

// Prints one line per placement and, under it, one indented line per controller with its position
// in the placement.
void placements(Console& console, const ScriptLine& line) {
    needWords(line, 0, 0, "placements");
    ConsoleProcess& p = console.process();
    Transcript& out = console.transcript();
    // Tested before the manager is asked for, so listing does not touch it while the SDK is not
    // started.
    if (!p.sdkStarted()) {
        out.say("console: the SDK is not started");
        return;
    }
    AdvertManager* manager = AdvertManager::Instance();
    if (manager == nullptr) return;
    for (const auto& [name, placement] : manager->placementList()) {
        // All values but the last come from the placement object. last_show_index is read from the
        // stored preferences, under the tag followed by the placement's name.
        out.answer("placement " + name + ": " + AdvertManager::getAdTtypeString(placement->type()) + ", " +
                playModelName(placement->showType()) + ", launchTime " + std::to_string(placement->ValidLaunchTime()) +
                ", show " + (placement->ifShow() ? "true" : "false") + ", " +
                std::to_string(placement->controllerCount()) + " controllers; last_show_index " +
                std::to_string(Mivo::MIVOUtil::getPreferenceInt(Mivo::MIVOUtil::PREFERENCE_TAG_LASTSHOWINDEX + name)));
        for (std::size_t i = 0; i < placement->controllerCount(); ++i) {
            const AdvertBaseController* c = placement->controller(i);
            // Source and unit id can be absent: a missing source leaves a blank, a missing unit id
            // is spelled out.
            out.answer("  [" + std::to_string(i) + "] " + c->source().value_or("") + " " +
                       AdvertManager::getAdTtypeString(c->type()) + " " + c->unitId().value_or("(no unit id)") + ", " +
                       stateName(c->state()) + ", shows " + std::to_string(c->showTimes()));
        }
    }
}

}  // namespace

// The functions check their words against usage texts of their own, so keep those equal to the
// ones given here.
void addSdkCommands(CommandTable& table) {
    table.group("The SDK");
    table.add({"start", {}, "start [assets=DIR] [data=DIR|fresh]",
               "starts the app process on the folders (once) and calls MIVOManager::init; again, init alone",
               start});
    table.add({"restart", {}, "restart [assets=DIR]",
               "ends the app process and starts a new one on the same data folder, as a new app start: the "
               "settings store is opened again, the run counter rises, placements read their Rotate index back",
               restart});
    table.add({"placements", {}, "placements",
               "lists the placements the SDK built, with their controllers' state (reads nothing that loads)",
               placements});
}

}  // namespace console
