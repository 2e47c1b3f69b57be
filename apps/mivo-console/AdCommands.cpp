// The ad facade (MIVOManager), by placement name, with the console's listener.
#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/MIVOManager.h>

namespace console {
namespace {

using Mivo::MIVOManager;
using Placement = std::optional<std::string>;
using ObjectRef = MIVOManager::SceneObjectRef;
using ListenerRef = MIVOManager::ListenerRef;

// The facade's two families: with a listener (the console's, or none), or with
// only a scene object on which the facade looks the listener up.
using WithListener = bool (*)(const Placement&, const ObjectRef&, const ListenerRef&);
using WithObject = bool (*)(const Placement&, const ObjectRef&);

// The placement is quoted when present and a bare null when absent: p1 gives
// MIVOManager::loadAdvertment("p1"), no placement gives MIVOManager::loadAdvertment(null). A
// placement whose name is the text null can still be told apart by its quotes.
std::string callText(const std::string& operation, const Placement& placement) {
    return "MIVOManager::" + operation + "(" + (placement ? "\"" + *placement + "\"" : std::string("null")) + ")";
}

// Shared body of the four load and show commands. The optional third word picks the overload:
// withListener serves both "listener" and "none", withObject serves "object". The bool that comes
// back is handed to the console as the line's result.
void facade(Console& console, const ScriptLine& line, const std::string& operation, WithListener withListener,
            WithObject withObject) {
    const std::string usage = line[0].text + " PLACEMENT [listener|object|none]";
    // Has to come before line[1] is read: it ensures one or two words after the command's name, so
    // only line[2] needs a size test of its own.
    needWords(line, 1, 2, usage);
    const Placement placement = placementWord(line[1]);
    const std::string via = line.size() > 2 ? line[2].text : "listener";
    // Starts the app process if there is none yet, so the object and listener handed over below
    // belong to a running one.
    ConsoleProcess& p = console.process();
    bool result = false;
    if (via == "listener") {
        result = withListener(placement, p.object(), p.listener());
    } else if (via == "object") {
        result = withObject(placement, p.object());
    } else if (via == "none") {
        // Both references are default-constructed, so the facade gets neither a listener nor an
        // object to look one up on.
        result = withListener(placement, ObjectRef(), ListenerRef());
    } else {
        throw CommandError("usage: " + usage);
    }
    console.setResult(callText(operation, placement), result);
}

void isLoaded(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, line[0].text + " PLACEMENT");
    const Placement placement = placementWord(line[1]);
    // Called for its effect, not its return value: the facade call below takes no process, so one
    // has to be running before it is asked.
    console.process();
    console.setResult(callText("isLoadAdvertment", placement), MIVOManager::isLoadAdvertment(placement));
}

const char* kVia =
    "; the console's scene object and listener go with it (object: the facade finds the listener on the "
    "object; none: neither)";

}  // namespace

std::optional<std::string> placementWord(const Word& word) {
    // Only the bare word means absent; a quoted "null" goes through as a placement of that name.
    if (!word.quoted && word.text == "null") return std::nullopt;
    return word.text;
}

void addAdCommands(CommandTable& table) {
    table.group("The ad facade (PLACEMENT: a placement name; null for none)");
    table.add({"isLoadAdvertment", {"isloaded"}, "isLoadAdvertment PLACEMENT",
               "asks whether the placement holds a loaded ad", isLoaded});
    table.add({"loadAdvertment", {"load"}, "loadAdvertment PLACEMENT [listener|object|none]",
               std::string("asks the placement to load") + kVia, [](Console& c, const ScriptLine& l) {
                   // The same overloaded name is passed twice; the parameter types WithListener
                   // and WithObject each select their own overload.
                   facade(c, l, "loadAdvertment", &MIVOManager::loadAdvertment, &MIVOManager::loadAdvertment);
               }});
    table.add({"showAdvertment", {"show"}, "showAdvertment PLACEMENT [listener|object|none]",
               std::string("asks the placement to show") + kVia, [](Console& c, const ScriptLine& l) {
                   facade(c, l, "showAdvertment", &MIVOManager::showAdvertment, &MIVOManager::showAdvertment);
               }});
    table.add({"showOrLoadAdvertment", {"showorload"}, "showOrLoadAdvertment PLACEMENT [listener|object|none]",
               "shows when loaded (event ADSHOW_<placement>_show), else loads (ADSHOW_<placement>_load)",
               [](Console& c, const ScriptLine& l) {
                   facade(c, l, "showOrLoadAdvertment", &MIVOManager::showOrLoadAdvertment,
                          &MIVOManager::showOrLoadAdvertment);
               }});
    table.add({"loadAdvertmentIfNot", {"loadifnot"}, "loadAdvertmentIfNot PLACEMENT [listener|object|none]",
               "loads unless the placement holds a loaded ad", [](Console& c, const ScriptLine& l) {
                   facade(c, l, "loadAdvertmentIfNot", &MIVOManager::loadAdvertmentIfNot,
                          &MIVOManager::loadAdvertmentIfNot);
               }});
}

}  // namespace console
