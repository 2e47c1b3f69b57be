#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/mivo-console/ScriptLine.h"

namespace console {

class Console;

// A fault of a script line (an unknown command, a missing or bad argument): the
// line does nothing and the script stops with exit status 2.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One console command. `run` gets the whole line; word 0 is the command's name.
struct Command {
    std::string name;
    std::vector<std::string> aliases;
    std::string usage;    // "load PLACEMENT [listener|object|none]"
    std::string summary;  // one line for help
    std::function<void(Console&, const ScriptLine&)> run;
};

// The console's commands by name, in groups for help. A group of commands lives
// in one source file with one function that adds them (Commands.h); a new command
// is one `add` there.
class CommandTable {
public:
    void group(std::string title);
    void add(Command command);

    // By name or alias; null when there is none.
    const Command* find(const std::string& name) const;
    // Every command with its usage and summary, in groups.
    std::string help() const;
    // The one command's usage and summary, or absent.
    std::string helpFor(const std::string& name) const;

private:
    struct Group {
        std::string title;
        std::vector<Command> commands;
    };
    std::vector<Group> m_groups;
};

// Helpers for the commands' argument checks; each throws CommandError.
void needWords(const ScriptLine& line, std::size_t least, std::size_t most, const std::string& usage);
// A word as a whole number / a number of seconds.
long long wordInteger(const Word& word, const std::string& what);
double wordSeconds(const Word& word, const std::string& what);
// A "key=value" word split at its first '='; false for a word without one.
bool splitOption(const Word& word, std::string& key, std::string& value);

}  // namespace console
