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

// Cells and ids are stripped of any white space.
std::string trim(const std::string& s) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t b = 0;
    std::size_t e = s.size();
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
    m_stringData.emplace();
    parseStringData(MIVOUtil::getStringFromAssets("localizations/mivostring"));
    parseStringData(MIVOUtil::getStringFromAssets("localizations/string"));
    m_currentLanguageIndex =
        platform::isChinese(platform::services().device.language) ? STRING_CHINESE : STRING_ENGLISH;
}

void MIVOLocalization::parseStringData(const std::optional<std::string>& stringRes) {
    if (MIVOUtil::isNullorEmptyString(stringRes)) return;
    for (const std::string& raw : split(*stringRes, '\n')) {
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
