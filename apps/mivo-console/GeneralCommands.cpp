// Help, notes in the transcript, and the end of a script.
#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"

namespace console {
namespace {

void help(Console& console, const ScriptLine& line) {
    // The bounds count the words after the command itself, so a bare "help" has none and a line
    // size of 1.
    needWords(line, 0, 1, "help [COMMAND]");
    if (line.size() == 1) {
        console.transcript().say(Console::commands().help());
        return;
    }
    const std::string text = Console::commands().helpFor(line[1].text);
    // An empty help text is taken to mean that the command is unknown, and makes the line an
    // error.
    if (text.empty()) throw CommandError("no command \"" + line[1].text + "\"");
    console.transcript().say(text);
}

// The raw rest of the line is used, not the split words; a bare "echo" says an empty text.
void echo(Console& console, const ScriptLine& line) { console.transcript().say(line.size() > 1 ? line.rawFrom(1) : ""); }

void quit(Console& console, const ScriptLine& line) {
    needWords(line, 0, 0, "quit");
    // This only raises a flag on the console; the handler then returns normally.
    console.quit();
}

}  // namespace

void addGeneralCommands(CommandTable& table) {
    table.group("The console");
    table.add({"help", {}, "help [COMMAND]", "lists the commands, or tells of one", help});
    table.add({"echo", {}, "echo TEXT", "prints TEXT as written", echo});
    table.add({"quit", {"exit"}, "quit", "ends the script here", quit});
}

}  // namespace console
