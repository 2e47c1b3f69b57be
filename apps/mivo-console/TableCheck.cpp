#include "apps/mivo-console/TableCheck.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace console {
namespace {

constexpr std::size_t kColumns = 3;  // id, English, Chinese

// The lookup's own rules: lines lose blanks, carriage returns and line feeds at their
// ends; cells and ids lose any white space.
std::string stripLine(const std::string& s) {
    const auto isStrip = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = s.size();
    while (b < e && isStrip(s[b])) ++b;
    while (e > b && isStrip(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string trim(const std::string& s) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = s.find(sep, start);
        if (pos == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

// The 1-based column of the first byte that does not belong to well-formed UTF-8, or 0.
std::size_t badUtf8At(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        std::size_t len = 0;
        unsigned lowest = 0;
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2, lowest = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, lowest = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, lowest = 0x10000;
        else return i + 1;
        if (i + len > n) return i + 1;
        unsigned code = len == 1 ? c : (c & (0xFFu >> (len + 1)));
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i + 1;
            code = (code << 6) | (p[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if (len > 1 && (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) return i + 1;
        i += len;
    }
    return 0;
}

}  // namespace

TableCheckResult checkTable(const std::string& file, const std::string& text) {
    TableCheckResult r;
    r.summary.rowsByCells.assign(kColumns + 2, 0);
    const auto fault = [&](const std::string& t) { r.findings.push_back({true, file, t}); };
    const auto warn = [&](const std::string& t) { r.findings.push_back({false, file, t}); };
    std::map<std::string, std::size_t> firstLine;
    std::size_t lineNo = 0;
    for (const std::string& raw : split(text, '\n')) {
        ++lineNo;
        const std::string at = "line " + std::to_string(lineNo);
        if (const std::size_t bad = badUtf8At(raw))
            fault(at + ": not valid UTF-8 at byte " + std::to_string(bad) + ": the text shows garbled");
        const std::string line = stripLine(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> cells = split(line, '|');
        const std::string id = trim(cells[0]);
        ++r.summary.rows;
        ++r.summary.rowsByCells[std::min(cells.size(), r.summary.rowsByCells.size() - 1)];
        const std::string row = at + " \"" + id + "\"";
        if (id.empty()) warn(at + ": the id is empty: no screen can ask for this row");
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
            const bool english = !trim(cells[1]).empty();
            if (!english) warn(row + ": the English text is empty: every language shows the id");
            if (cells.size() < kColumns)
                warn(row + " has no Chinese cell: Chinese devices show the English text");
            else if (trim(cells[2]).empty())
                warn(row + ": the Chinese text is empty: Chinese devices show the " +
                     (english ? "English text" : "id"));
        }
        if (cells.size() > kColumns)
            warn(row + " has " + std::to_string(cells.size()) + " cells: the ones after the Chinese text are never "
                 "read (a \"|\" inside a text cuts it)");
    }
    if (r.summary.rows == 0) warn("no rows: every text of this table shows as its id");
    return r;
}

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
