#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apps/mivo-console/ConfigCheck.h"

namespace console {

// `mivo-console check --game-table FILE --sdk-table FILE`: reads a localisation table
// by the SDK's own rules (one row a line, cells split at "|", cell 0 the id, then
// English and Chinese) and names what a player would see go wrong: text that is not
// UTF-8 ("error"), and every fallback the lookup would take ("warning"): a repeated id,
// a row without an English or a Chinese text, cells that are never read, an id that
// starts with "#" (a comment after a tab), an id the screens look up that no table has.
struct TableSummary {
    std::size_t rows = 0;
    std::vector<std::size_t> rowsByCells;  // [n]: rows of n cells (the last: n or more)
};

struct TableCheckResult {
    std::vector<CheckFinding> findings;
    TableSummary summary;
    std::vector<std::string> ids;  // in the order of their first row
};

TableCheckResult checkTable(const std::string& file, const std::string& text);

// The ids the system's screens look up ("appname", "level", ...): a warning for each
// that none of the tables holds.
std::vector<CheckFinding> checkKnownIds(const std::string& where, const std::vector<std::vector<std::string>>& idsOfTables);

}  // namespace console
