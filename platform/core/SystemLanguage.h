#pragma once

#include <string>
#include <string_view>

#include <mivo/Export.h>

namespace Mivo::platform {

// The device's language, as far as the system needs to tell languages apart.
enum class SystemLanguage { Unknown, English, Chinese, ChineseSimplified, ChineseTraditional, Other };

// Reads a locale name such as "zh_CN.UTF-8", "zh-Hant-TW", "en_US" or "C".
MIVO_EXPORT SystemLanguage systemLanguageFromLocale(std::string_view locale);
MIVO_EXPORT const char* systemLanguageName(SystemLanguage language);
MIVO_EXPORT bool isChinese(SystemLanguage language);

// The desktop's locale: LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, then LANG.
MIVO_EXPORT std::string desktopLocale();

}  // namespace Mivo::platform
