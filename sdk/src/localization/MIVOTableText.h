#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Mivo {

// How a localisation table's text is read: the lookup reads its tables by these rules, and
// QA's table check reads a translator's table by the same ones, so a checked table reads as
// the game will read it.
class MIVOTableText {
public:
    // A line loses blanks, carriage returns and line feeds at its ends (not tabs).
    static std::string stripLine(const std::string& line);
    // A cell or an id loses any white space at its ends, Unicode's included (an ideographic
    // space is as blank as a space).
    static std::string trim(const std::string& cell);
    // The pieces between the separators; a text without one is one piece.
    static std::vector<std::string> split(const std::string& text, char separator);
    // The 1-based column of the first byte that is not part of well-formed UTF-8 (stray,
    // overlong and surrogate sequences, code points past U+10FFFF), or 0 when it all is.
    static std::size_t firstInvalidUtf8(const std::string& line);
};

}  // namespace Mivo
