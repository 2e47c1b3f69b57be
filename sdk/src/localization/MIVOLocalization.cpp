/*
 * Loads two text tables into one map from id to row of cells, and answers lookups by id in the
 * device's language. The first lookup runs init(), which reads both tables through
 * parseStringData() and picks the language column. Later lookups use the kept map until the
 * manager's release() drops it, after which the next one loads again. A lookup falls back from the
 * language's cell to cell 1 and then to the id itself, so a gap in a table shows up as readable
 * text and a log line.
 */
#include <mivo/MIVOLocalization.h>


#include <string_view>

#include <mivo/platform/core/Services.h>
#include "localization/MIVOTableText.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {
namespace {

// A row is one line of the table, so a line break inside a text is written as a backslash and an
// n. A backslash before another character, or at the very end, is kept as it is.
std::string expandLineBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The first `most` cells of a line split at every "|", and whether there were more.
std::vector<std::string> firstCells(const std::string& line, std::size_t most, bool& more) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    more = false;
    while (true) {
        const std::size_t bar = line.find('|', start);
        // Tested before the next cell is added, so a line of exactly `most` cells does not count
        // as having more. With a limit of 2, "a|b" returns from the line end below with more
        // false, while "a|b|c" comes back here with two cells and sets it.
        if (cells.size() == most) {
            more = true;
            return cells;
        }
        // Empty cells are kept: a cell's position is its language, and dropping one would shift
        // those after it.
        cells.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return cells;
        start = bar + 1;
    }
}

// Cuts a text to at most `most` bytes, at the start of a UTF-8 character.
void cutToBytes(std::string& text, std::size_t most) {
    if (text.size() <= most) return;
    // The text is longer than `most`, so text[cut] exists. With a limit of 4, two ASCII letters
    // and a three-byte character (5 bytes) step back from 4 over two continuation bytes to 2, and
    // only the letters stay.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

}  // namespace

void MIVOLocalization::init() {
    // Made before the tables are read: parseStringData() writes into it, and lookups test only
    // whether it exists, so absent tables are not asked for again at each lookup.
    m_stringData.emplace();
    parseStringData(MIVOUtil::getStringFromAssets("localizations/mivostring"), "localizations/mivostring");
    // Read second, so a row here replaces the whole row of the same id from the first table, not
    // just its filled cells.
    parseStringData(MIVOUtil::getStringFromAssets("localizations/string"), "localizations/string");
    m_currentLanguageIndex =
        Mivo::platform::isChinese(Mivo::platform::services().device.language) ? STRING_CHINESE : STRING_ENGLISH;
}

// Adds one table's rows to the map, which must exist already. Going over a limit costs the excess
// and a log line, not the whole table.
void MIVOLocalization::parseStringData(const std::optional<std::string>& stringRes, const std::string& table) {
    if (MIVOUtil::isNullorEmptyString(stringRes)) return;
    std::string_view content = *stringRes;
    if (content.size() > MAX_TABLE_BYTES) {
        // Whole lines only: a row cut in two would read as a shorter text.
        const std::size_t lastFeed = content.rfind('\n', MAX_TABLE_BYTES);
        // The search starts at the limit itself, so a line that ends exactly there is kept whole.
        // Without a line feed in that range nothing is read.
        content = content.substr(0, lastFeed == std::string_view::npos ? 0 : lastFeed);
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                          table + " is " + std::to_string(stringRes->size()) + " bytes, over the limit of " +
                              std::to_string(MAX_TABLE_BYTES) + ": the lines after byte " +
                              std::to_string(content.size()) + " are not read");
    }
    // Counts blank and comment lines too, so that the logged numbers match the file; `rows` counts
    // only lines that hold data.
    std::size_t number = 0;
    std::size_t rows = 0;
    bool warned = false;
    for (const std::string& raw : MIVOTableText::split(std::string(content), '\n')) {
        ++number;
        // The table is meant to be UTF-8; a line that is not is still read as it is,
        // and the first one is named, once per table.
        if (!warned && MIVOTableText::firstInvalidUtf8(raw) != 0) {
            warned = true;
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_WARNING, TAG,
                              table + " is not valid UTF-8 at line " + std::to_string(number));
        }
        const std::string line = MIVOTableText::stripLine(raw);
        if (line.empty() || line[0] == '#') continue;
        // Stands after the skip of blanks and comments and before the count is raised: a full
        // table followed only by such lines is not reported.
        if (rows == MAX_TABLE_ROWS) {
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                              table + " has more than " + std::to_string(MAX_TABLE_ROWS) + " rows: line " +
                                  std::to_string(number) + " and those after it are not read");
            break;
        }
        ++rows;
        bool more = false;
        std::vector<std::string> row = firstCells(line, MAX_ROW_CELLS, more);
        const std::string at = table + " line " + std::to_string(number);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i].size() <= MAX_CELL_BYTES) continue;
            const std::size_t bytes = row[i].size();
            cutToBytes(row[i], MAX_CELL_BYTES);
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                              at + ": cell " + std::to_string(i) + " is " + std::to_string(bytes) +
                                  " bytes, over the limit of " + std::to_string(MAX_CELL_BYTES) + ": cut to " +
                                  std::to_string(row[i].size()));
        }
        // Taken after the cut, so an overlong id is stored in its shortened form, and before the
        // row is moved into the map. The other cells stay untrimmed until they are looked up. A
        // repeated id replaces the earlier row.
        const std::string id = MIVOTableText::trim(row[0]);
        if (more)
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                              at + " (" + id + ") has more than " + std::to_string(MAX_ROW_CELLS) +
                                  " cells: those after them are not read");
        (*m_stringData)[id] = std::move(row);
    }
}

// Cell 0 is the id, so a row needs two cells to have a default; a blank default counts as none.
std::string MIVOLocalization::getDefault(const std::string& id, const std::vector<std::string>& itemList) {
    if (itemList.size() < 2) return id;
    std::string text = MIVOTableText::trim(itemList[1]);
    return text.empty() ? id : text;
}

// The index is settled by init(), so asking for it may load the tables.
int MIVOLocalization::currentLanguageIndex() {
    if (!m_stringData) init();
    return m_currentLanguageIndex;
}

std::string MIVOLocalization::getString(const std::string& id) {
    if (!m_stringData) init();
    auto it = m_stringData->find(id);
    if (it == m_stringData->end()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "can not find this id " + id);
        return id;
    }
    const std::vector<std::string>& row = it->second;
    // A row may have fewer cells than there are languages: one with two cells has indexes 0 and 1,
    // so index 2 goes to the default.
    if (static_cast<std::size_t>(m_currentLanguageIndex) < row.size()) {
        // Trimmed before the line breaks are expanded, so a break written at the end of a cell
        // survives; the other way round it would be trimmed as white space.
        std::string text = expandLineBreaks(MIVOTableText::trim(row[static_cast<std::size_t>(m_currentLanguageIndex)]));
        if (!text.empty()) return text;
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "this language is empty " + id);
    } else {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "can not find this language " + id);
    }
    return getDefault(id, row);
}

}  // namespace Mivo
