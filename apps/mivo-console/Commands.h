#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "apps/mivo-console/CommandTable.h"
#include "apps/mivo-console/Transcript.h"

// The console's commands, one group per source file. Adding a command is one
// `table.add(...)` in the file of its group; a new group is a new file with its
// own add function, listed in Console::commands().
namespace console {

void addSdkCommands(CommandTable& table);      // SdkCommands.cpp: start, restart, placements
void addAdCommands(CommandTable& table);       // AdCommands.cpp: the ad facade by placement name
void addLevelCommands(CommandTable& table);    // LevelCommands.cpp: levels, pacing, the start-up ads
void addTimeCommands(CommandTable& table);     // TimeCommands.cpp: frames and the clocks
void addSandboxCommands(CommandTable& table);  // SandboxCommands.cpp: the sandbox networks' units
void addPrefCommands(CommandTable& table);     // PrefCommands.cpp: preferences
void addExpectCommands(CommandTable& table);   // ExpectCommands.cpp: expectations
void addRefreshCommands(CommandTable& table);  // RefreshCommands.cpp: the configuration server, downloads
void addGeneralCommands(CommandTable& table);  // GeneralCommands.cpp: help, echo, quit

// What to look for, from word `first` of the line on: "log [LEVEL] [TEXT]",
// "host [METHOD [ARG ...]]" or "listener [CALLBACK [PLACEMENT [TYPE [ERROR]]]]".
Query parseQuery(const ScriptLine& line, std::size_t first);

// A placement name as a script gives it: the word, or absent for a plain `null`.
std::optional<std::string> placementWord(const Word& word);

}  // namespace console
