// The global configuration in use and the calls a game makes to the host SDK
// through MIVOManager (each host call shows as its log line and is recorded).
#include <climits>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/MIVOManager.h>

namespace console {
namespace {

using Mivo::MIVOManager;
using Text = std::optional<std::string>;

// getGBConfigString [KEY]: a member of the configuration in use; with no key, what it set.
void gbConfig(Console& console, const ScriptLine& line) {
    needWords(line, 0, 1, "getGBConfigString [KEY]");
    // The returned process is not needed here. The call still comes before MIVOManager is read, an
    // order the other commands below keep too.
    console.process();
    if (line.size() > 1) {
        // KEY goes in as typed, not through placementWord, so the word null is looked up as a key
        // of that name. textOrNull makes an absent member printable.
        console.transcript().answer("gbconfig " + line[1].text + " = " +
                                    textOrNull(MIVOManager::getGBConfigString(line[1].text)));
        return;
    }
    console.transcript().answer(std::string("gbconfig: channel ") + textOrNull(MIVOManager::channel()) + ", debug " +
                                (MIVOManager::ifDebug() ? "true" : "false") + ", uselocal " +
                                (MIVOManager::ifLocal() ? "true" : "false"));
}

void share(Console& console, const ScriptLine& line) {
    needWords(line, 2, 2, "shareString SUBJECT BODY");
    console.process();
    MIVOManager::shareString(placementWord(line[1]), placementWord(line[2]));
}

void mail(Console& console, const ScriptLine& line) {
    needWords(line, 3, 3, "mailString ADDRESS SUBJECT BODY");
    console.process();
    MIVOManager::mailString(placementWord(line[1]), placementWord(line[2]), placementWord(line[3]));
}

void setRunCount(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "setAppRunCount N");
    const long long n = wordInteger(line[1], "N");
    // The range is tested on the wide number before the cast to int: 2147483648 is refused here
    // instead of turning into another number. It also comes before console.process(), so a faulty
    // line reaches neither the process nor the host.
    if (n < INT_MIN || n > INT_MAX) throw CommandError("N " + line[1].text + " is out of range");
    console.process();
    MIVOManager::setAppRunCount(static_cast<int>(n));
}

void callQuit(Console& console, const ScriptLine& line) {
    needWords(line, 0, 1, "CallQuit [OBJECT|null]");
    console.process();
    // line[0] is the command word itself, so a size above 1 means OBJECT was given. The default is
    // wrapped in Text to give both branches the optional type, in which an absent name is distinct
    // from an empty one.
    MIVOManager::CallQuit(line.size() > 1 ? placementWord(line[1]) : Text("MivoConsole"));
}

}  // namespace

// The usage text in each entry repeats the one its handler passes to needWords. Change both
// together, or the help and the error message will disagree.
void addHostCommands(CommandTable& table) {
    table.group("The global configuration and the host SDK (MIVOManager; a text null is absent)");
    table.add({"getGBConfigString", {"gbconfig"}, "getGBConfigString [KEY]",
               "a member of the global configuration in use as text; with no KEY its channel, debug and uselocal",
               gbConfig});
    table.add({"shareString", {"share"}, "shareString SUBJECT BODY", "asks the host to offer the text for sharing",
               share});
    table.add({"mailString", {"mail"}, "mailString ADDRESS SUBJECT BODY", "asks the host for a mail", mail});
    table.add({"setAppRunCount", {}, "setAppRunCount N", "hands the run count to the host", setRunCount});
    table.add({"CallQuit", {}, "CallQuit [OBJECT|null]",
               "asks the host to quit, naming the object that asks (default MivoConsole); the console goes on",
               callQuit});
}

}  // namespace console
