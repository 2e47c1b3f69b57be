#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// One word of a console line. Words are separated by blanks; a word may be put in
// double quotes (with \" \\ \n \t escapes) or single quotes (taken as written), and
// quoted and plain pieces that touch make one word: data="my folder".
struct Word {
    std::string text;
    bool quoted = false;      // some piece of it was quoted: never a keyword or `null`
    std::size_t offset = 0;   // where it starts in the line
};

// A line cut into words, with the raw text kept for commands that take the rest of
// the line as written (a JSON entry).
class ScriptLine {
public:
    // Absent, with `error` set, when a quote is not closed.
    static std::optional<ScriptLine> parse(std::string_view line, std::string* error);

    // A line that holds nothing but blanks, or a comment (first non-blank is '#').
    static bool isBlankOrComment(std::string_view line);

    const std::string& raw() const { return m_raw; }
    const std::vector<Word>& words() const { return m_words; }
    std::size_t size() const { return m_words.size(); }
    const Word& operator[](std::size_t i) const { return m_words[i]; }
    // The raw text from the start of word `i` to the end of the line, trailing blanks cut.
    std::string rawFrom(std::size_t i) const;

private:
    std::string m_raw;
    std::vector<Word> m_words;
};

}  // namespace console
