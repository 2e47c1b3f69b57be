/*
 * Converts text between UTF-8 and UTF-16 and checks or repairs UTF-8. Decoding, validating and
 * repairing share one decoder, which passes code points to a callback, so they agree on what is
 * invalid; the opposite direction pairs surrogates itself. Bad input is replaced and does not stop
 * a conversion.
 */
#include <mivo/platform/host/Utf16.h>

#include <cstdint>

namespace Mivo::platform::host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Beyond U+FFFF the 20 bits left after subtracting 0x10000 are split in two: U+1F600 leaves
// 0xF600, giving 0xD83D and 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    const char32_t v = cp - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
}

// U+20AC takes the three-byte branch and becomes E2 82 AC. Surrogates are not tested for here, so
// callers must replace them first.
void appendUtf8(std::string& out, char32_t cp) {
    auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | (cp >> 6));
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        byte(0xE0 | (cp >> 12));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | (cp >> 18));
        byte(0x80 | ((cp >> 12) & 0x3F));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

// Decodes UTF-8 and hands each code point to `emit`; the WHATWG decoder, which
// refuses overlong forms, surrogates and values beyond U+10FFFF. False when it had
// to replace something.
template <typename Emit>
bool decodeUtf8(std::string_view in, Emit emit) {
    bool valid = true;
    char32_t cp = 0;
    int needed = 0;
    int seen = 0;
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned b = static_cast<unsigned char>(in[i]);
        if (needed == 0) {
            ++i;
            if (b <= 0x7F) {
                emit(static_cast<char32_t>(b));
            } else if (b >= 0xC2 && b <= 0xDF) {
                needed = 1;
                cp = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                // The narrowed bounds hold for the next byte only: after E0 they refuse overlong
                // forms, after ED surrogates.
                if (b == 0xE0) lower = 0xA0;
                if (b == 0xED) upper = 0x9F;
                needed = 2;
                cp = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                // Likewise F0 must reach U+10000, and F4 must not pass U+10FFFF.
                if (b == 0xF0) lower = 0x90;
                if (b == 0xF4) upper = 0x8F;
                needed = 3;
                cp = b & 0x07;
            } else {
                valid = false;
                emit(kReplacement);
            }
            continue;
        }
        if (b < lower || b > upper) {
            // The sequence so far is one invalid subpart; this byte starts afresh.
            cp = 0;
            // `i` is not advanced, so the byte is read again as a possible start: E2 82 41 gives
            // one U+FFFD, then "A".
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            valid = false;
            emit(kReplacement);
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        if (++seen == needed) {
            emit(cp);
            cp = 0;
            needed = seen = 0;
        }
    }
    // Input that ends inside a sequence gives one U+FFFD for the whole unfinished part.
    if (needed != 0) {
        valid = false;
        emit(kReplacement);
    }
    return valid;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no byte yields more than one UTF-16 unit.
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&out](char32_t cp) { appendUtf16(out, cp); });
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // Steps over the low half, so the loop does not meet it again as a lone surrogate.
            const char32_t low = utf16[++i];
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;  // the common case
    if (i == bytes.size()) return true;
    // Starting at `i` cannot split a character, since each byte skipped was a whole one.
    return decodeUtf8(bytes.substr(i), [](char32_t) {});
}

// Valid text comes back unchanged; the result can be longer than the input, as one bad byte
// becomes the three bytes of U+FFFD.
std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    decodeUtf8(bytes, [&out](char32_t cp) { appendUtf8(out, cp); });
    return out;
}

}  // namespace Mivo::platform::host
