/*
 * Stores commands in titled groups, finds them by name or alias, renders their help and checks the
 * words given to them. Groups and commands keep the order they were added in, which is both the
 * help's order and the search order. The checks throw CommandError on a bad word, except
 * splitOption, which returns false and leaves the decision to its caller.
 */
#include "apps/mivo-console/CommandTable.h"

#include <charconv>
#include <cmath>

namespace console {

void CommandTable::group(std::string title) { m_groups.push_back(Group{std::move(title), {}}); }

void CommandTable::add(Command command) {
    // back() below needs a group, so a command added before the first group call opens a default
    // one.
    if (m_groups.empty()) group("Commands");
    m_groups.back().commands.push_back(std::move(command));
}

// The first match in order of adding wins. The pointer leads into the table's vectors, so a later
// group or add may invalidate it.
const Command* CommandTable::find(const std::string& name) const {
    for (const auto& g : m_groups) {
        for (const auto& c : g.commands) {
            if (c.name == name) return &c;
            for (const auto& a : c.aliases) {
                if (a == name) return &c;
            }
        }
    }
    return nullptr;
}

namespace {

std::string describeCommand(const Command& c) {
    std::string out = "  " + c.usage + "\n      " + c.summary;
    if (!c.aliases.empty()) {
        out += " (also:";
        for (const auto& a : c.aliases) out += " " + a;
        out += ")";
    }
    out += "\n";
    return out;
}

}  // namespace

std::string CommandTable::help() const {
    std::string out;
    for (const auto& g : m_groups) {
        out += g.title + ":\n";
        for (const auto& c : g.commands) out += describeCommand(c);
    }
    return out;
}

std::string CommandTable::helpFor(const std::string& name) const {
    const Command* c = find(name);
    return c ? describeCommand(*c) : std::string();
}

void needWords(const ScriptLine& line, std::size_t least, std::size_t most, const std::string& usage) {
    // The command's name is not counted. The line must hold it, as the size is unsigned and 0 - 1
    // would wrap.
    const std::size_t given = line.size() - 1;
    if (given < least || given > most) throw CommandError("usage: " + usage);
}

long long wordInteger(const Word& word, const std::string& what) {
    long long value = 0;
    const char* begin = word.text.data();
    const char* end = begin + word.text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Digits that run to the word's end but overflow get their own message; 99999999999999999999x
    // falls through to "must be a whole number".
    if (!word.text.empty() && ec == std::errc::result_out_of_range && ptr == end)
        throw CommandError(what + " " + word.text + " is out of range");
    if (word.text.empty() || ec != std::errc() || ptr != end) throw CommandError(what + " must be a whole number, not \"" + word.text + "\"");
    return value;
}

double wordSeconds(const Word& word, const std::string& what) {
    double value = 0;
    const char* begin = word.text.data();
    const char* end = begin + word.text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars also accepts "inf" and "nan", and a NaN passes both range comparisons, so
    // isfinite has to catch it.
    if (word.text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 || value > 86400.0 * 365)
        throw CommandError(what + " must be a number of seconds from 0 to a year, not \"" + word.text + "\"");
    return value;
}

bool splitOption(const Word& word, std::string& key, std::string& value) {
    const auto eq = word.text.find('=');
    // "a=b=c" gives key a and value b=c; "=c" has no key and is refused, with key and value left
    // untouched.
    if (eq == std::string::npos || eq == 0) return false;
    key = word.text.substr(0, eq);
    value = word.text.substr(eq + 1);
    return true;
}

}  // namespace console
