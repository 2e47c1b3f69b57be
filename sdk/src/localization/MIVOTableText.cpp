/*
 * Cuts and checks table text at the byte level, without any state. trim() relies on spaceAt() to
 * recognise white space of one to three bytes, and malformed bytes simply count as text there.
 * firstInvalidUtf8() is the strict reader: it reports the first bad sequence and changes nothing.
 */
#include "localization/MIVOTableText.h"

#include <cctype>

namespace Mivo {
namespace {

// Unicode's white space beyond ASCII: U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
bool isWideSpace(char32_t c) {
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// The white-space character that starts at s[at], as its length in bytes; 0 when there is none.
std::size_t spaceAt(const std::string& s, std::size_t at) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    // isspace() is defined only for unsigned char values and EOF, hence the conversion above.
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
    // A character cut off by the end of the text is not white space, and its missing bytes must
    // not be read.
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. For E3 80 80 the value goes from 3 to 0xC0 to
        // 0x3000, the ideographic space.
        c = (c << 6) | (b & 0x3F);
    }
    return isWideSpace(c) ? length : 0;
}

}  // namespace

std::string MIVOTableText::stripLine(const std::string& s) {
    const auto isStrip = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isStrip(s[b])) ++b;
    while (e > b && isStrip(s[e - 1])) --e;
    // The second loop stops at b, so a line of nothing but blanks gives an empty text.
    return s.substr(b, e - b);
}

std::string MIVOTableText::trim(const std::string& s) {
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
        // The space must end exactly at e. For the bytes C2 A0 80 the step back reaches C2, whose
        // space is two bytes long and ends before the stray 80, so nothing is trimmed.
        if (n == 0 || start + n != e) break;
        e = start;
    }
    return s.substr(b, e - b);
}

// Empty pieces are kept: "a||" split at the bar gives "a" and two empty pieces, and an empty text
// gives one.
std::vector<std::string> MIVOTableText::split(const std::string& s, char sep) {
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

// The position returned is that of the sequence's first byte, even when a later byte of it is the
// wrong one.
std::size_t MIVOTableText::firstInvalidUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        std::size_t len = 0;
        // The smallest code point that needs this many bytes; a lower result is an overlong form.
        // E0 80 80 decodes to 0, below 0x800, and is refused.
        unsigned lowest = 0;
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2, lowest = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, lowest = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, lowest = 0x10000;
        else return i + 1;
        if (i + len > n) return i + 1;
        // The mask drops the length bits of the first byte: for three bytes 0xFF >> 4 leaves the
        // low four bits.
        unsigned code = len == 1 ? c : (c & (0xFFu >> (len + 1)));
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i + 1;
            code = (code << 6) | (p[i + k] & 0x3Fu);
        }
        if (len > 1 && (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) return i + 1;
        i += len;
    }
    return 0;
}

}  // namespace Mivo
