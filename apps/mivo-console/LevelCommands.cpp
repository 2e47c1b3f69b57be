// Levels and the pacing of the level-end interstitial (MIVOManager), and the start-up
// ads and the permission query (AdvertManager).
#include <charconv>
#include <climits>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/core/StepTask.h>
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

namespace console {
namespace {

using Mivo::MIVOManager;
using Mivo::MIVOUtil;
using Mivo::advertisement::AdvertManager;
using Text = std::optional<std::string>;

const std::string& levelEndPlacement() { return MIVOManager::AD_LEVELEND_INTERTISITIAL; }

// Builds one key for several stores: levelend_it with levelinterval gives
// advertparam_levelend_it_levelinterval, used for the configuration, the collected parameters and
// the stored countdown alike.
std::string paramKey(const std::string& placement, const char* suffix) {
    return "advertparam_" + placement + "_" + suffix;
}

// Reads in the wider type and checks the range before the cast, so 2147483648 becomes a
// CommandError and not a different level number.
int wordInt(const Word& word, const std::string& what) {
    const long long v = wordInteger(word, what);
    if (v < INT_MIN || v > INT_MAX)
        throw CommandError(what + " " + word.text + " is out of range (from -2147483648 to 2147483647)");
    return static_cast<int>(v);
}

// LEVEL as its own number: absent when it is no whole number; a whole number that
// does not fit the SDK's int is a faulty line rather than "not a number".
std::optional<int> wholeNumber(const Text& text) {
    // No text and empty text are both simply not a number, so the caller can fall back or ask for
    // LEVELNUM.
    if (!text || text->empty()) return std::nullopt;
    int v = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, v);
    // Both conditions matter: 99999999999 is digits to the end and throws, while 99999999999x
    // stops at the x and is only a name.
    if (ec == std::errc::result_out_of_range && ptr == end)
        throw CommandError("LEVEL " + *text + " is out of range for its number (from -2147483648 to 2147483647); "
                           "give LEVELNUM");
    // The whole text must be used up: 12 gives 12 and -3 gives -3, but 12a and +5 give no number,
    // as from_chars accepts no plus sign.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// LEVEL [LEVELNUM] [duration=MS|null] [user=TEXT|null] [noad]
struct LevelArgs {
    Text level;
    int levelNum = -1;
    Text duration;
    Text user;
    bool ifShowAd = true;
};

// Shared by the start and end commands. With levelEnd false, duration is refused and noad gets no
// special meaning, so it is read as LEVELNUM. Options may come in any order after LEVEL; the first
// word that is neither an option nor noad is LEVELNUM, and a second one is a usage error.
LevelArgs readLevelArgs(const ScriptLine& line, const std::string& usage, bool levelEnd) {
    if (line.size() < 2) throw CommandError("usage: " + usage);
    LevelArgs a;
    a.level = placementWord(line[1]);
    std::optional<int> num;
    for (std::size_t i = 2; i < line.size(); ++i) {
        std::string key, value;
        if (splitOption(line[i], key, value)) {
            // user=null passes no value at all, which differs from user= with empty text.
            const Text v = (value == "null") ? Text() : Text(value);
            if (key == "user") a.user = v;
            else if (key == "duration" && levelEnd) a.duration = v;
            else throw CommandError("usage: " + usage);
        } else if (levelEnd && !line[i].quoted && line[i].text == "noad") {
            a.ifShowAd = false;
        } else if (!num) {
            num = wordInt(line[i], "LEVELNUM");
        } else {
            throw CommandError("usage: " + usage);
        }
    }
    // A number names its own level; a level end without a level stands for the last started.
    if (!num) num = wholeNumber(a.level);
    // For a level end, 7 gives 7, boss 7 gives 7, null gives -1, and boss alone is an error. A
    // level start has no such fallback, so null there needs a LEVELNUM.
    if (!num && !a.level && levelEnd) num = -1;
    if (!num) throw CommandError("LEVELNUM is needed when LEVEL is not a whole number (usage: " + usage + ")");
    a.levelNum = *num;
    return a;
}

// The arguments are read before the process is asked for, so a faulty line throws before the SDK
// is called.
void levelStart(Console& console, const ScriptLine& line) {
    const LevelArgs a = readLevelArgs(line, "levelStart LEVEL [LEVELNUM] [user=TEXT]", false);
    ConsoleProcess& p = console.process();
    MIVOManager::levelStart(p.object(), a.level, a.levelNum, a.user);
    console.transcript().answer("console: MIVOManager::levelStart(" + textOrNull(a.level) + ", " +
                             std::to_string(a.levelNum) + ") done");
}

// Runs one level end and says what came of the level-end interstitial; true when it showed.
bool levelEnd(Console& console, bool success, const LevelArgs& a) {
    ConsoleProcess& p = console.process();
    Transcript& t = console.transcript();
    // Taken before the SDK call, so that only entries this level end adds are searched. Without
    // it, an ad shown at an earlier level would count again for this one.
    const std::size_t from = t.size();
    const char* op = success ? "levelSuccess" : "levelFailure";
    if (success) MIVOManager::levelSuccess(p.object(), a.level, a.levelNum, a.duration, a.user, a.ifShowAd);
    else MIVOManager::levelFailure(p.object(), a.level, a.levelNum, a.duration, a.user, a.ifShowAd);

    // Looks for a reported event by the host call's fields: the method first, then any first
    // argument, then the event name. It relies on the null object being left out of the fields,
    // which would otherwise shift the positions.
    const auto heard = [&](const char* event) {
        return t.find(Query{EntryKind::Host, std::nullopt, {"reportEvent", "*", event}}, from).has_value();
    };
    // Worked out whatever the note says, because levels uses the returned value to decide whether
    // to wait for the ad to close.
    const bool shown = heard("iner_trigger");
    std::string note = std::string("console: MIVOManager::") + op + "(" + textOrNull(a.level) + ", " +
                       std::to_string(a.levelNum) + "): ";
    if (!a.ifShowAd) {
        note += "no ad asked for";
    } else if (!heard("iner_arrive")) {
        // Told apart from an ad that did not show: without iner_arrive there was no report of the
        // interstitial's turn at all, so no countdown is given either.
        note += "nothing reported";
    } else {
        note += shown ? "the level-end interstitial showed (iner_trigger)" : "the level-end interstitial did not show";
        // Read after the call, so it is the countdown this level end left behind for the next one.
        const int countdown = MIVOUtil::getPreferenceInt(paramKey(levelEndPlacement(), "levelinterval"));
        note += "; countdown " + std::to_string(countdown);
    }
    t.answer(note);
    return shown;
}

// One body for both outcomes. Whether the ad showed is already in the note, so the returned value
// is dropped.
void levelEndCommand(Console& console, const ScriptLine& line, bool success) {
    const std::string usage = line[0].text + " LEVEL [LEVELNUM] [duration=MS] [user=TEXT] [noad]";
    levelEnd(console, success, readLevelArgs(line, usage, true));
}

// levels FROM TO [failure] [play=SECONDS] [user=TEXT] [noad]
void levels(Console& console, const ScriptLine& line) {
    const std::string usage = "levels FROM TO [failure] [play=SECONDS] [user=TEXT] [noad]";
    if (line.size() < 3) throw CommandError("usage: " + usage);
    const int from = wordInt(line[1], "FROM");
    const int to = wordInt(line[2], "TO");
    // Subtracts in the wider type, since TO minus FROM can overflow an int when the two lie far
    // apart. 1 to 1000 differs by 999 and passes; 1 to 1001 differs by 1000 and is refused.
    if (to < from || static_cast<long long>(to) - from >= 1000) throw CommandError("FROM to TO: at most 1000 levels, upwards");
    bool success = true;
    double play = 1;
    // One set of arguments for the whole run: the loop changes the level and its number, while
    // user and noad stay. The duration remains absent, as levels has no option for it.
    LevelArgs a;
    for (std::size_t i = 3; i < line.size(); ++i) {
        std::string key, value;
        if (splitOption(line[i], key, value)) {
            if (key == "play") {
                // A copy of the word with its text cut down to the value, so that play=2.5 reaches
                // wordSeconds as 2.5 and the script line stays unchanged.
                Word w = line[i];
                w.text = value;
                play = wordSeconds(w, "play");
            } else if (key == "user") {
                a.user = value == "null" ? Text() : Text(value);
            } else {
                throw CommandError("usage: " + usage);
            }
        } else if (!line[i].quoted && line[i].text == "failure") {
            success = false;
        } else if (!line[i].quoted && line[i].text == "noad") {
            a.ifShowAd = false;
        } else {
            throw CommandError("usage: " + usage);
        }
    }
    ConsoleProcess& p = console.process();
    std::string shownAt;
    for (int n = from; n <= to; ++n) {
        a.level = std::to_string(n);
        a.levelNum = n;
        MIVOManager::levelStart(p.object(), a.level, n, a.user);
        console.runFor(play);
        // Only a level whose ad showed is waited out. If the ad has not closed after 60 seconds
        // that is noted, and the run goes on with the next level.
        if (levelEnd(console, success, a)) {
            shownAt += (shownAt.empty() ? "" : ", ") + std::to_string(n);
            // The player is back once the ad has closed.
            const Query closed{EntryKind::Listener, std::nullopt, {"onAdFinished", levelEndPlacement()}};
            if (!console.runUntil(closed, 60))
                console.transcript().say("console: the level-end interstitial did not close within 60 s");
        }
    }
    console.transcript().answer("console: levels " + std::to_string(from) + " to " + std::to_string(to) +
                             ": the level-end interstitial showed at " + (shownAt.empty() ? "none" : shownAt));
}

// LEVEL goes through wordInt, so negative numbers are accepted and passed on as they are. The
// returned value is handed to setResult together with the text of the call.
void showByParam(Console& console, const ScriptLine& line) {
    needWords(line, 2, 2, "showOrLoadAdvertmentByParam PLACEMENT LEVEL");
    const Text placement = placementWord(line[1]);
    const int level = wordInt(line[2], "LEVEL");
    ConsoleProcess& p = console.process();
    console.setResult("MIVOManager::showOrLoadAdvertmentByParam(" + textOrNull(placement) + ", " +
                          std::to_string(level) + ")",
                      MIVOManager::showOrLoadAdvertmentByParam(placement, p.object(), level));
}

// Prints no answer of its own; pacing shows the last show afterwards.
void setCooling(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "setAdvertShowCoolingTime PLACEMENT");
    console.process();
    MIVOManager::setAdvertShowCoolingTime(placementWord(line[1]));
}

// What the pacing of a placement stands at, read without deciding anything.
void pacing(Console& console, const ScriptLine& line) {
    needWords(line, 0, 1, "pacing [PLACEMENT]");
    const std::string placement = line.size() > 1 ? line[1].text : levelEndPlacement();
    console.process();
    // The order matters for the first one: lowerlevel is the probe that decides whether the three
    // values come from this run or from the configuration.
    const char* suffixes[] = {"lowerlevel", "levelinterval", "levelcoolingtime"};
    std::string text = "pacing " + placement + ":";
    if (Mivo::manager::collectedAdvertIntParam(paramKey(placement, suffixes[0]))) {
        // Numbers as collected in this run. One that is missing is printed as 0, so a 0 here does
        // not prove that the parameter was set.
        for (const char* s : suffixes)
            text += std::string(" ") + s + " " +
                    std::to_string(Mivo::manager::collectedAdvertIntParam(paramKey(placement, s)).value_or(0));
        text += " (collected for this run)";
    } else {
        // Not collected yet, so the raw configuration texts are printed in quotes; a value that is
        // no number shows up as it was written.
        for (const char* s : suffixes) {
            const Text v = MIVOManager::getGBConfigString(paramKey(placement, s));
            text += std::string(" ") + s + " " + (v ? "\"" + *v + "\"" : std::string("not set"));
        }
        text += " (in the configuration; the first pacing decision collects them)";
    }
    // The same key names two things: in the configuration the interval itself, in the preferences
    // the countdown that remains. -1 is taken to mean that nothing is stored.
    const int countdown = MIVOUtil::getPreferenceInt(paramKey(placement, "levelinterval"));
    text += "; countdown " + (countdown == -1 ? std::string("not stored") : std::to_string(countdown));
    const std::optional<Mivo::platform::Ticks> lastShow = Mivo::manager::advertLastShowTime(placement);
    // Three states: no entry means the placement's cooling was never tested, 0 that it was tested
    // with no show since, and another value is the time of the last show.
    if (!lastShow) {
        text += "; cooling not tested";
    } else if (*lastShow == 0) {
        text += "; cooling tested, no show since";
    } else {
        // This read moves the console's clock on when ticks per read are set, so in such a script
        // even printing the pacing shifts the time later commands see.
        const Mivo::platform::Ticks elapsed = Mivo::platform::services().clock->now() - *lastShow;
        text += "; last show " + std::to_string(elapsed / Mivo::platform::kTicksPerSecond) + " s ago";
    }
    console.transcript().answer(text);
}

// The advertisement manager once the SDK is started; null, with a note, before.
AdvertManager* startedManager(Console& console) {
    ConsoleProcess& p = console.process();
    if (!p.sdkStarted()) {
        console.transcript().say("console: the SDK is not started");
        return nullptr;
    }
    return AdvertManager::Instance();
}

using MakeTask = std::shared_ptr<Mivo::platform::StepTask> (AdvertManager::*)(const Mivo::advertisement::SceneObjectRef&,
                                                                        const AdvertManager::ListenerRef&);

// Common body of the three start-up tasks, which differ only in the member function that makes
// them. The name goes into the usage and the result text, so it should match that function.
void startupTask(Console& console, const ScriptLine& line, const std::string& name, MakeTask make) {
    const std::string usage = name + " [listener|object|none]";
    needWords(line, 0, 1, usage);
    const std::string via = line.size() > 1 ? line[1].text : "listener";
    if (via != "listener" && via != "object" && via != "none") throw CommandError("usage: " + usage);
    AdvertManager* m = startedManager(console);
    if (m == nullptr) return;
    ConsoleProcess& p = console.process();
    // listener passes both the scene object and the listener, object passes the object alone, so
    // that the listener has to be found on it, and none passes two empty references.
    const auto object = via == "none" ? Mivo::advertisement::SceneObjectRef() : p.object();
    const auto listener = via == "listener" ? p.listener() : AdvertManager::ListenerRef();
    auto task = (m->*make)(object, listener);
    // On the engine's task runner: its first step runs now, its second with the next frame.
    Mivo::platform::services().tasks->start(task);
    // Read after start, so it holds what the first step gave. It is a reference into the task,
    // which the local pointer keeps alive; moving that pointer into start would take this
    // guarantee away.
    const auto& value = task->current();
    const std::string call = "AdvertManager::" + name + " task";
    // Only a bool counts as an answer. A task that stopped without one is recorded as having no
    // result, not as false.
    if (const bool* b = std::get_if<bool>(&value)) console.setResult(call, *b);
    else console.setNoResult(call, "ended in its first step with no value");
}

// Takes the closing function as a member pointer, so a further close command needs only a table
// entry. Before the SDK is started it gives the note and sets no result.
void closeCommand(Console& console, const ScriptLine& line, const std::string& name, bool (AdvertManager::*close)()) {
    needWords(line, 0, 0, name);
    AdvertManager* m = startedManager(console);
    if (m == nullptr) return;
    console.setResult("AdvertManager::" + name, (m->*close)());
}

// permissions SOURCE: a fresh list; permissions add SOURCE: into the console's one list,
// kept across calls as a game keeps its own; permissions clear empties it.
void permissions(Console& console, const ScriptLine& line) {
    const std::string usage = "permissions SOURCE | permissions add SOURCE | permissions clear";
    needWords(line, 1, 2, usage);
    // add counts only with a source behind it: permissions add on its own asks for a source called
    // add. Likewise a quoted "clear" is a source and not the command.
    const bool add = line.size() == 3 && !line[1].quoted && line[1].text == "add";
    if (line.size() == 3 && !add) throw CommandError("usage: " + usage);
    if (line.size() == 2 && !line[1].quoted && line[1].text == "clear") {
        // Handled before the manager is asked for, so the list can be emptied even when the SDK is
        // not started.
        console.permissionList().clear();
        console.transcript().answer("permissions: the list is empty");
        return;
    }
    const Text source = placementWord(line[add ? 2 : 1]);
    AdvertManager* m = startedManager(console);
    if (m == nullptr) return;
    std::vector<std::string> fresh;
    // The query fills whichever list is chosen here: the console's own, which keeps earlier
    // sources' permissions, or a local one that ends with this call. With add, the answer
    // therefore prints the whole list gathered so far and not just what this source brought.
    std::vector<std::string>& list = add ? console.permissionList() : fresh;
    m->getNeededPermissionByAdSource(source, list);
    std::string text;
    for (const auto& p : list) text += (text.empty() ? "" : ", ") + p;
    console.transcript().answer(std::string(add ? "permissions list after " : "permissions ") + source.value_or("null") +
                                ": " + (text.empty() ? "none" : text));
}

}  // namespace

// Fills the command table with this group's names, short forms, help texts and handlers. Small
// lambdas bind what a shared handler needs, such as true for a success or the member function of a
// start-up task.
void addLevelCommands(CommandTable& table) {
    table.group("Levels and the pacing of the level-end interstitial (MIVOManager; the console's scene object "
                "goes with each, on which the facade finds the listener; LEVEL null for none)");
    table.add({"levelStart", {"levelstart"}, "levelStart LEVEL [LEVELNUM] [user=TEXT]",
               "starts a level (LEVELNUM defaults to LEVEL when it is a number): its time, the preload of "
               "levelend_it, the report",
               levelStart});
    table.add({"levelSuccess", {"levelsuccess", "win"}, "levelSuccess LEVEL [LEVELNUM] [duration=MS] [user=TEXT] [noad]",
               "a level won: the report, and (unless noad) the paced try at levelend_it; says whether it showed",
               [](Console& c, const ScriptLine& l) { levelEndCommand(c, l, true); }});
    table.add({"levelFailure", {"levelfailure", "lose"}, "levelFailure LEVEL [LEVELNUM] [duration=MS] [user=TEXT] [noad]",
               "a level lost, as levelSuccess", [](Console& c, const ScriptLine& l) { levelEndCommand(c, l, false); }});
    table.add({"levels", {}, "levels FROM TO [failure] [play=SECONDS] [user=TEXT] [noad]",
               "plays levels FROM to TO: each starts, runs SECONDS (default 1), ends, and a shown ad is waited out; "
               "then says at which levels the ad showed",
               levels});
    table.add({"showOrLoadAdvertmentByParam", {"showbyparam"}, "showOrLoadAdvertmentByParam PLACEMENT LEVEL",
               "one paced try at the placement for a level end at LEVEL (negative: the level last started)",
               showByParam});
    table.add({"setAdvertShowCoolingTime", {"setcooling"}, "setAdvertShowCoolingTime PLACEMENT",
               "records now as the placement's last show (only a placement whose cooling was tested)", setCooling});
    table.add({"pacing", {}, "pacing [PLACEMENT]",
               "prints the placement's pacing (default levelend_it): parameters, stored countdown, last show; "
               "decides nothing",
               pacing});

    // These commands go through startedManager, so before the SDK is started they give a note and
    // call nothing.
    table.group("Start-up ads (AdvertManager: splash_position, setupbanner_position, setupinterstitial_position)");
    table.add({"LoadAndShowSplash", {"splash"}, "LoadAndShowSplash [listener|object|none]",
               "starts the splash task on the task runner; returns the value of its first step", [](Console& c,
                                                                                                  const ScriptLine& l) {
                   startupTask(c, l, "LoadAndShowSplash", &AdvertManager::LoadAndShowSplash);
               }});
    table.add({"LoadSetupBanner", {"setupbanner"}, "LoadSetupBanner [listener|object|none]",
               "starts the set-up banner task, as LoadAndShowSplash", [](Console& c, const ScriptLine& l) {
                   startupTask(c, l, "LoadSetupBanner", &AdvertManager::LoadSetupBanner);
               }});
    table.add({"LoadSetupInterstitial", {"setupinterstitial"}, "LoadSetupInterstitial [listener|object|none]",
               "starts the set-up interstitial task, as LoadAndShowSplash", [](Console& c, const ScriptLine& l) {
                   startupTask(c, l, "LoadSetupInterstitial", &AdvertManager::LoadSetupInterstitial);
               }});
    table.add({"closeSplash", {}, "closeSplash", "closes what the splash placement's units show",
               [](Console& c, const ScriptLine& l) { closeCommand(c, l, "closeSplash", &AdvertManager::closeSplash); }});
    table.add({"CloseSetupBanner", {}, "CloseSetupBanner", "closes what the set-up banner's units show",
               [](Console& c, const ScriptLine& l) {
                   closeCommand(c, l, "CloseSetupBanner", &AdvertManager::CloseSetupBanner);
               }});
    table.add({"permissions", {}, "permissions SOURCE | permissions add SOURCE | permissions clear",
               "prints the Android permissions the ad source needs (getNeededPermissionByAdSource); add: into the "
               "one list the console keeps across calls, each once; clear: empties it",
               permissions});
}

}  // namespace console
