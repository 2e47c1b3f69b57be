#include <mivo/MIVOLocalization.h>

#include <cctype>

#include "platform/core/Services.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {
namespace {

// Table lines are stripped of blanks, carriage returns and line feeds only (not tabs).
std::string stripLine(const std::string& s) {
    const auto isStrip = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isStrip(s[b])) ++b;
    while (e > b && isStrip(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Unicode's white space beyond ASCII: U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000 (an ideographic space is as blank as a space).
bool isWideSpace(char32_t c) {
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// The white-space character that starts at s[at], as its length in bytes; 0 when there is none.
std::size_t spaceAt(const std::string& s, std::size_t at) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    if (b0 < 0x80) return std::isspace(b0) != 0 ? 1 : 0;
    std::size_t length = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
    } else {
        return 0;  // no white space is four bytes long
    }
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    return isWideSpace(c) ? length : 0;
}

// Cells and ids are stripped of any white space, Unicode's included.
std::string trim(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e) {
        const std::size_t n = spaceAt(s, b);
        if (n == 0) break;
        b += n;
    }
    while (e > b) {
        // The last character starts at most three bytes back.
        std::size_t start = e - 1;
        while (start > b && e - start < 3 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        const std::size_t n = spaceAt(s, start);
        if (n == 0 || start + n != e) break;
        e = start;
    }
    return s.substr(b, e - b);
}

// Whether the line is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool validUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b0 < 0x80) {
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2, c = b0 & 0x1F, least = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, c = b0 & 0x0F, least = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, c = b0 & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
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

// A table row is a single line, so a line break is written in it as a backslash and an n. There is
// no escape for the backslash: two of them followed by n give one backslash and a line break.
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

}  // namespace

void MIVOLocalization::init() {
    // The table must exist before parsing, which writes through it; a repeated init also drops the
    // old rows here.
    m_stringData.emplace();
    parseStringData(MIVOUtil::getStringFromAssets("localizations/mivostring"), "localizations/mivostring");
    // Read second, so that its rows replace those with the same id from the first table.
    parseStringData(MIVOUtil::getStringFromAssets("localizations/string"), "localizations/string");
    m_currentLanguageIndex =
        platform::isChinese(platform::services().device.language) ? STRING_CHINESE : STRING_ENGLISH;
}

void MIVOLocalization::parseStringData(const std::optional<std::string>& stringRes, const std::string& table) {
    if (MIVOUtil::isNullorEmptyString(stringRes)) return;
    std::size_t number = 0;
    bool warned = false;
    for (const std::string& raw : split(*stringRes, '\n')) {
        ++number;
        // The table is meant to be UTF-8; a line that is not is still read as it is,
        // and the first one is named, once per table.
        if (!warned && !validUtf8(raw)) {
            warned = true;
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_WARNING, TAG,
                              table + " is not valid UTF-8 at line " + std::to_string(number));
        }
        const std::string line = stripLine(raw);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> row = split(line, '|');
        const std::string id = trim(row[0]);
        (*m_stringData)[id] = std::move(row);
    }
}

std::string MIVOLocalization::getDefault(const std::string& id, const std::vector<std::string>& itemList) {
    if (itemList.size() < 2) return id;
    std::string text = trim(itemList[1]);
    return text.empty() ? id : text;
}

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
    if (static_cast<std::size_t>(m_currentLanguageIndex) < row.size()) {
        std::string text = expandLineBreaks(trim(row[static_cast<std::size_t>(m_currentLanguageIndex)]));
        if (!text.empty()) return text;
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "this language is empty " + id);
    } else {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "can not find this language " + id);
    }
    return getDefault(id, row);
}

}  // namespace Mivo
