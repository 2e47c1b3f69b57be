#include <mivo/MIVOLocalization.h>


#include <mivo/platform/core/Services.h>
#include "localization/MIVOTableText.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {
namespace {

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
    parseStringData(MIVOUtil::getStringFromAssets("localizations/mivostring"), "localizations/mivostring");
    parseStringData(MIVOUtil::getStringFromAssets("localizations/string"), "localizations/string");
    m_currentLanguageIndex =
        Mivo::platform::isChinese(Mivo::platform::services().device.language) ? STRING_CHINESE : STRING_ENGLISH;
}

void MIVOLocalization::parseStringData(const std::optional<std::string>& stringRes, const std::string& table) {
    if (MIVOUtil::isNullorEmptyString(stringRes)) return;
    std::size_t number = 0;
    bool warned = false;
    for (const std::string& raw : MIVOTableText::split(*stringRes, '\n')) {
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
        std::vector<std::string> row = MIVOTableText::split(line, '|');
        const std::string id = MIVOTableText::trim(row[0]);
        (*m_stringData)[id] = std::move(row);
    }
}

std::string MIVOLocalization::getDefault(const std::string& id, const std::vector<std::string>& itemList) {
    if (itemList.size() < 2) return id;
    std::string text = MIVOTableText::trim(itemList[1]);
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
        std::string text = expandLineBreaks(MIVOTableText::trim(row[static_cast<std::size_t>(m_currentLanguageIndex)]));
        if (!text.empty()) return text;
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "this language is empty " + id);
    } else {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "can not find this language " + id);
    }
    return getDefault(id, row);
}

}  // namespace Mivo
