#pragma once

#include <string_view>

namespace console {

// True when `text` matches `pattern` whole, where every '*' in the pattern stands
// for any run of characters (none included) and every other character for itself.
// (A redacted secret reads "****", which a '*' also matches.)
bool globMatch(std::string_view pattern, std::string_view text);

}  // namespace console
