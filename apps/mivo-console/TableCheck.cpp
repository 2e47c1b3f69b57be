/*
 * Walks a table's text once and gathers faults, warnings, row counts and ids in one result, which
 * the caller gets back instead of printed output. The order of the steps matters: the size cut
 * comes first, then the UTF-8 test on the raw line, then the skipping of blank and comment lines,
 * then the row limit. Line numbers therefore count each line read, while row counts leave out
 * blanks and comments. The second check takes lists of ids, such as the first one collects, and
 * looks for a fixed set in all of them together.
 */
#include "apps/mivo-console/TableCheck.h"

#include <algorithm>
#include <map>
#include <string_view>

#include <mivo/MIVOLocalization.h>
#include "localization/MIVOTableText.h"

namespace console {
namespace {

using Mivo::MIVOLocalization;
using Mivo::MIVOTableText;

// The id counts as a column, so a full row has three cells. The row counters and the warnings
// about missing or surplus cells depend on this number.
constexpr std::size_t kColumns = 3;  // id, English, Chinese

}  // namespace

TableCheckResult checkTable(const std::string& file, const std::string& text) {
    TableCheckResult r;
    // Two more than the columns gives the indexes 0 to 4, where the last one gathers rows with
    // four cells or more.
    r.summary.rowsByCells.assign(kColumns + 2, 0);
    const auto fault = [&](const std::string& t) { r.findings.push_back({true, file, t}); };
    const auto warn = [&](const std::string& t) { r.findings.push_back({false, file, t}); };
    std::map<std::string, std::size_t> firstLine;
    std::size_t lineNo = 0;
    // What the SDK leaves out of a table past its limits is left out here too, with a fault.
    std::string_view content = text;
    if (content.size() > MIVOLocalization::MAX_TABLE_BYTES) {
        // Cuts at a line end so that no half row is read. With a limit of 10 and the last line
        // feed at byte 7, the first 7 bytes stay; with no line feed in reach nothing is left.
        const std::size_t lastFeed = content.rfind('\n', MIVOLocalization::MAX_TABLE_BYTES);
        content = content.substr(0, lastFeed == std::string_view::npos ? 0 : lastFeed);
        fault("the table is " + std::to_string(text.size()) + " bytes, over the limit of " +
              std::to_string(MIVOLocalization::MAX_TABLE_BYTES) + ": the lines after byte " +
              std::to_string(content.size()) + " are not read");
    }
    for (const std::string& raw : MIVOTableText::split(std::string(content), '\n')) {
        ++lineNo;
        const std::string at = "line " + std::to_string(lineNo);
        // Zero stands for "no fault". The test comes before comments are skipped, so a bad byte in
        // a comment is reported too.
        if (const std::size_t bad = MIVOTableText::firstInvalidUtf8(raw))
            fault(at + ": not valid UTF-8 at byte " + std::to_string(bad) + ": the text shows garbled");
        const std::string line = MIVOTableText::stripLine(raw);
        if (line.empty() || line[0] == '#') continue;
        // Tested before the row is counted: a table with exactly the allowed number of rows
        // passes, even with comments after them, and the next row brings one fault and ends the
        // loop.
        if (r.summary.rows == MIVOLocalization::MAX_TABLE_ROWS) {
            fault(at + ": the table has more than " + std::to_string(MIVOLocalization::MAX_TABLE_ROWS) +
                  " rows: this line and those after it are not read");
            break;
        }
        const std::vector<std::string> cells = MIVOTableText::split(line, '|');
        // The id is cut to the cell limit before it is trimmed, so two ids that differ only beyond
        // the limit count as the same.
        const std::string id = MIVOTableText::trim(cells[0].substr(0, MIVOLocalization::MAX_CELL_BYTES));
        ++r.summary.rows;
        for (std::size_t i = 0; i < cells.size() && i < MIVOLocalization::MAX_ROW_CELLS; ++i) {
            if (cells[i].size() > MIVOLocalization::MAX_CELL_BYTES)
                fault(at + " \"" + id + "\": cell " + std::to_string(i) + " is " + std::to_string(cells[i].size()) +
                      " bytes, over the limit of " + std::to_string(MIVOLocalization::MAX_CELL_BYTES) +
                      ": the text is cut");
        }
        // A row of 3 cells is counted at [3], a row of 7 at [4].
        ++r.summary.rowsByCells[std::min(cells.size(), r.summary.rowsByCells.size() - 1)];
        const std::string row = at + " \"" + id + "\"";
        if (id.empty()) warn(at + ": the id is empty: no screen can ask for this row");
        // Lines whose first character is "#" were skipped above, so this is met only when trimming
        // the cell uncovers the "#".
        if (!id.empty() && id[0] == '#') warn(row + ": the id begins with \"#\": a comment must not start with a tab");
        const auto seen = firstLine.find(id);
        if (seen != firstLine.end()) {
            warn(row + " repeats the id of line " + std::to_string(seen->second) + ": this row replaces it");
        } else {
            firstLine.emplace(id, lineNo);
            r.ids.push_back(id);
        }
        if (cells.size() < 2) {
            warn(row + " has no English text: every language shows the id");
        } else {
            // Remembered for the Chinese warning below, since an empty Chinese text falls back to
            // the English one only if there is one, and to the id otherwise.
            const bool english = !MIVOTableText::trim(cells[1]).empty();
            if (!english) warn(row + ": the English text is empty: every language shows the id");
            if (cells.size() < kColumns)
                warn(row + " has no Chinese cell: Chinese devices show the English text");
            else if (MIVOTableText::trim(cells[2]).empty())
                warn(row + ": the Chinese text is empty: Chinese devices show the " +
                     (english ? "English text" : "id"));
        }
        if (cells.size() > kColumns)
            warn(row + " has " + std::to_string(cells.size()) + " cells: the ones after the Chinese text are never "
                 "read (a \"|\" inside a text cuts it)");
    }
    // Also given for a text that is empty or holds only comments.
    if (r.summary.rows == 0) warn("no rows: every text of this table shows as its id");
    return r;
}

// An id is found if any one table has it, so the tables complete each other. The match is exact,
// including upper and lower case, and with no tables at all each id is reported.
std::vector<CheckFinding> checkKnownIds(const std::string& where, const std::vector<std::vector<std::string>>& idsOfTables) {
    static const char* const kLookedUp[] = {"appname", "level", "comesoon", "title", "success", "fail", "Privacy",
                                            "Feedback"};
    std::vector<CheckFinding> out;
    for (const char* id : kLookedUp) {
        bool found = false;
        for (const auto& ids : idsOfTables) found = found || std::find(ids.begin(), ids.end(), id) != ids.end();
        if (!found) out.push_back({false, where, std::string("no table has the id \"") + id + "\": its screen shows the id"});
    }
    return out;
}

}  // namespace console
