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
void addPlacementCommands(CommandTable& table);  // PlacementCommands.cpp: one placement, one unit, the manager
void addReportCommands(CommandTable& table);   // ReportCommands.cpp: analytics events
void addTextCommands(CommandTable& table);     // TextCommands.cpp: localisation and MIVOUtil's helpers
void addHostCommands(CommandTable& table);     // HostCommands.cpp: the global configuration, host calls
void addGeneralCommands(CommandTable& table);  // GeneralCommands.cpp: help, echo, quit

// What to look for, from word `first` of the line on: "log [LEVEL] [TEXT]",
// "host [METHOD [ARG ...]]", "listener [CALLBACK [PLACEMENT [TYPE [ERROR]]]]" or "answer [TEXT]".
Query parseQuery(const ScriptLine& line, std::size_t first);

// A text in double quotes, its quotes, backslashes and line breaks escaped, as the
// console's answers print a stored or looked-up text.
std::string quotedText(const std::string& text);

// A text in double quotes as it stands, or null when absent.
inline std::string textOrNull(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : std::string("null");
}

// A placement name as a script gives it: the word, or absent for a plain `null`.
std::optional<std::string> placementWord(const Word& word);

}  // namespace console
