/*
 * Matches a whole text against a pattern in which only '*' is special, in one loop without
 * recursion.
 */
#include "apps/mivo-console/Glob.h"

namespace console {

bool globMatch(std::string_view pattern, std::string_view text) {
    // Greedy with one backtrack point, the last '*': linear enough for log lines.
    std::size_t p = 0, t = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            // The last star takes in one more character and the rest is retried: "*ab" on "aab"
            // fails at index 1, then matches from there.
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace console
