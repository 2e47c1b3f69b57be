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

// Checks the files (absent: that file is not checked), prints the findings and a summary,
// and returns the exit status: 0 clean, 1 warnings only, 2 faults.
int runCheck(const std::optional<std::filesystem::path>& adcfg, const std::optional<std::filesystem::path>& gbcfg,
             std::ostream& out);

}  // namespace console
