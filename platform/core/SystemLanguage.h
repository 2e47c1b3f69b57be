#pragma once

#include <string>
#include <string_view>

namespace Mivo::platform {

// The device's language, as far as the system needs to tell languages apart.
enum class SystemLanguage { Unknown, English, Chinese, ChineseSimplified, ChineseTraditional, Other };

// Reads a locale name such as "zh_CN.UTF-8", "zh-Hant-TW", "en_US" or "C".
SystemLanguage systemLanguageFromLocale(std::string_view locale);
const char* systemLanguageName(SystemLanguage language);
bool isChinese(SystemLanguage language);

// The desktop's locale: LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, then LANG.
std::string desktopLocale();

}  // namespace Mivo::platform
