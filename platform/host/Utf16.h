#pragma once

#include <string>
#include <string_view>

#include <mivo/Export.h>

namespace Mivo::platform::host {

// Java strings are UTF-16, and JNI's own "UTF" functions speak modified UTF-8 (NUL as
// two bytes, code points beyond U+FFFF as two encoded surrogates), so the bridge
// converts through UTF-16 itself.

// UTF-8 to UTF-16, code points beyond U+FFFF as surrogate pairs. Bytes that are not
// UTF-8 become U+FFFD, one for each maximal invalid subpart, as browsers decode.
MIVO_EXPORT std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
MIVO_EXPORT std::string utf16ToUtf8(std::u16string_view utf16);

// True when the bytes are UTF-8 throughout.
MIVO_EXPORT bool isValidUtf8(std::string_view bytes);

// The same text with every invalid sequence replaced as utf8ToUtf16 does: what a
// Java host receives for these bytes.
MIVO_EXPORT std::string toValidUtf8(std::string_view bytes);

}  // namespace Mivo::platform::host
