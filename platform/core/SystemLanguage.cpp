/*
 * Maps a locale name to the few languages the system tells apart, and reads the desktop's locale
 * from the environment. Parsing cuts the suffix, lowercases the name and unifies separators, then
 * compares language, script and region. No state is kept, and what desktopLocale returns can go
 * straight into systemLanguageFromLocale.
 */
#include <mivo/platform/core/SystemLanguage.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Mivo::platform {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for most negative values,
    // which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

SystemLanguage systemLanguageFromLocale(std::string_view locale) {
    // Drop the encoding and modifier: "zh_CN.UTF-8@x" -> "zh_cn".
    std::string name = lower(locale.substr(0, locale.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    if (name.empty() || name == "c" || name == "posix") return SystemLanguage::Unknown;
    const std::string lang = name.substr(0, name.find('_'));
    if (lang == "en") return SystemLanguage::English;
    if (lang == "zh") {
        // The language is exactly "zh", so a longer name has '_' at index 2: "zh_hant_tw" leaves
        // "hant_tw", and a bare "zh" leaves nothing.
        const std::string rest = name.size() > 2 ? name.substr(3) : std::string();
        // A script may stand anywhere, but a region must be the whole rest, so "zh_hans_hk" does
        // not match here and comes out Simplified.
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        if (rest.find("hans") != std::string::npos || rest == "cn" || rest == "sg")
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    // Two or three letters pass as a language: "fr" gives Other, while "e" or "12" gives Unknown.
    if (lang.size() < 2 || lang.size() > 3 ||
        !std::all_of(lang.begin(), lang.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
        return SystemLanguage::Unknown;
    return SystemLanguage::Other;
}

const char* systemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Unknown: return "Unknown";
        case SystemLanguage::English: return "English";
        case SystemLanguage::Chinese: return "Chinese";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Other: return "Other";
    }
    return "Unknown";
}

bool isChinese(SystemLanguage language) {
    return language == SystemLanguage::Chinese || language == SystemLanguage::ChineseSimplified ||
           language == SystemLanguage::ChineseTraditional;
}

std::string desktopLocale() {
    // A variable set to empty text counts as unset, and the search goes on.
    if (const char* v = std::getenv("LANGUAGE"); v != nullptr && *v != '\0') {
        std::string_view s(v);
        return std::string(s.substr(0, s.find(':')));
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return v;
    }
    return "";
}

}  // namespace Mivo::platform
