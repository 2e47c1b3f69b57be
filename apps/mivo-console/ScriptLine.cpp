/*
 * Cuts a console line into words in one pass from left to right, keeping a copy of the raw line
 * beside them. Each word records the offset where it starts, which is what lets rawFrom give back
 * the rest of the line with its quotes intact. Quotes are removed from a word's text but leave a
 * mark on it, so commands can tell a keyword from a text. An unclosed quote makes the whole line
 * fail, and no partial result is returned.
 */
#include "apps/mivo-console/ScriptLine.h"

namespace console {
namespace {

// A fixed list of characters, independent of the locale. It includes \r, so a line with a Windows
// ending does not carry it into its last word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

// An empty line counts as blank. A # after other text does not make a comment.
bool ScriptLine::isBlankOrComment(std::string_view line) {
    for (char c : line) {
        if (isBlank(c)) continue;
        return c == '#';
    }
    return true;
}

std::optional<ScriptLine> ScriptLine::parse(std::string_view line, std::string* error) {
    ScriptLine out;
    out.m_raw = std::string(line);
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n) break;
        Word word;
        word.offset = i;
        // Quoted and plain pieces append to the same word until a blank outside quotes: data="my
        // folder" gives the text data=my folder.
        while (i < n && !isBlank(line[i])) {
            const char c = line[i];
            if (c == '"') {
                word.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    const char q = line[i++];
                    if (q == '"') {
                        closed = true;
                        break;
                    }
                    // A backslash that is the line's last character has nothing to escape; it is
                    // kept, and the quote then counts as not closed.
                    if (q == '\\' && i < n) {
                        const char e = line[i++];
                        switch (e) {
                            case 'n': word.text.push_back('\n'); break;
                            case 't': word.text.push_back('\t'); break;
                            case '"': word.text.push_back('"'); break;
                            case '\\': word.text.push_back('\\'); break;
                            // A Windows path such as "C:\dir" keeps its backslash this way, though
                            // \n and \t inside one are still read as escapes.
                            default:
                                // Not an escape of ours: kept as written.
                                word.text.push_back('\\');
                                word.text.push_back(e);
                        }
                        continue;
                    }
                    word.text.push_back(q);
                }
                if (!closed) {
                    if (error) *error = "a double quote opened at column " + std::to_string(word.offset + 1) + " is not closed";
                    return std::nullopt;
                }
            } else if (c == '\'') {
                word.quoted = true;
                const std::size_t close = line.find('\'', i + 1);
                if (close == std::string_view::npos) {
                    if (error) *error = "a single quote opened at column " + std::to_string(i + 1) + " is not closed";
                    return std::nullopt;
                }
                // The length leaves out both quotes: for 'ab' at 0 the closing quote is at 3, so 2
                // characters are taken.
                word.text.append(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                word.text.push_back(c);
                ++i;
            }
        }
        // A pair of quotes with nothing between them still makes a word, empty but marked as
        // quoted.
        out.m_words.push_back(std::move(word));
    }
    return out;
}

std::string ScriptLine::rawFrom(std::size_t i) const {
    if (i >= m_words.size()) return std::string();
    std::string text = m_raw.substr(m_words[i].offset);
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    return text;
}

}  // namespace console
