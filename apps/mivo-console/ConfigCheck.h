#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace console {

// `mivo-console check`: reads an advertisement configuration and a global configuration
// without starting anything and names, one line each with the member's path, every fault
// that makes the SDK refuse them ("error") and every silent fallback it would take
// ("warning").
struct CheckFinding {
    bool fault = false;  // false: a warning
    std::string file;
    std::string text;
};

std::vector<CheckFinding> checkAdConfig(const std::string& file, const std::string& text);
std::vector<CheckFinding> checkGbConfig(const std::string& file, const std::string& text);

// What one check reads; an absent file is not checked.
struct CheckFiles {
    std::optional<std::filesystem::path> adcfg;
    std::optional<std::filesystem::path> gbcfg;
    // Localisation tables in place of the built-in ones (TableCheck.h); the ids the
    // screens look up are looked for in these and in the built-in table not replaced.
    std::optional<std::filesystem::path> sdkTable;
    std::optional<std::filesystem::path> gameTable;
};

// Checks the files, prints the findings and a summary, and returns the exit status:
// 0 clean, 1 warnings only, 2 faults.
int runCheck(const CheckFiles& files, std::ostream& out);
int runCheck(const std::optional<std::filesystem::path>& adcfg, const std::optional<std::filesystem::path>& gbcfg,
             std::ostream& out);

}  // namespace console
