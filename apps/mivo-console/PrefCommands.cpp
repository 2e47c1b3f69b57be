// Preferences, through the SDK's MIVOUtil, in the settings store of the app process.
#include <charconv>
#include <limits>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/platform/core/Services.h>
#include <mivo/MIVOUtil.h>

namespace console {
namespace {

using Mivo::MIVOUtil;

// An unquoted whole number is an integer; one beyond the store's integers is a faulty
// line, never quietly a text.
std::optional<int> intWord(const Word& word) {
    // Quoting is how a script stores digits as text: 2 becomes an integer, "2" does not. An empty
    // word is a text as well.
    if (word.quoted || word.text.empty()) return std::nullopt;
    int value = 0;
    const char* end = word.text.data() + word.text.size();
    // from_chars takes a leading minus but no plus and no blanks, so -5 is an integer while +5
    // stays a text.
    auto [ptr, ec] = std::from_chars(word.text.data(), end, value);
    // On overflow ptr still moves past all the digits. 2147483648 therefore reaches the end and
    // throws, while 2147483648x stops at the x and is stored as text.
    if (ec == std::errc::result_out_of_range && ptr == end)
        throw CommandError(word.text + " is beyond an integer (from -2147483648 to 2147483647); quote it to store a text");
    // The number must fill the word: 12ab reads 12, stops at the a, and counts as text.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

void pref(Console& console, const ScriptLine& line) {
    const std::string usage = "pref get KEY | pref set KEY VALUE | pref del KEY";
    if (line.size() < 3) throw CommandError("usage: " + usage);
    const std::string& what = line[1].text;
    const std::string& key = line[2].text;
    // The result is not used; the call has to come before the first use of MIVOUtil and services()
    // below.
    console.process();
    Transcript& out = console.transcript();
    if (what == "get") {
        needWords(line, 2, 2, usage);
        // The text form is tried first. A key without one is looked up with has() before the
        // integer is read, so a key that is not stored is not shown as a number.
        if (const auto text = MIVOUtil::getPreferenceString(key)) {
            out.answer("pref " + key + " = " + quotedText(*text));
        } else if (Mivo::platform::services().settings->has(key)) {
            out.answer("pref " + key + " = " + std::to_string(MIVOUtil::getPreferenceInt(key)));
        } else {
            out.answer("pref " + key + " is not stored");
        }
    } else if (what == "set") {
        needWords(line, 3, 3, usage);
        // An integer out of range throws inside intWord, before either setter runs, so the old
        // value remains.
        if (const auto n = intWord(line[3])) {
            MIVOUtil::setPreferenceInt(key, *n);
            out.answer("pref " + key + " = " + std::to_string(*n));
        } else {
            MIVOUtil::setPreferenceString(key, line[3].text);
            out.answer("pref " + key + " = " + quotedText(line[3].text));
        }
    } else if (what == "del") {
        needWords(line, 2, 2, usage);
        // There is no test for the key, so the answer is the same whether or not it was stored.
        MIVOUtil::delPreference(key);
        out.answer("pref " + key + " deleted");
    } else {
        throw CommandError("usage: " + usage);
    }
}

}  // namespace

void addPrefCommands(CommandTable& table) {
    table.group("Preferences (the settings store in the data folder, through MIVOUtil)");
    table.add({"pref", {}, "pref get KEY | pref set KEY VALUE | pref del KEY",
               "reads, writes or deletes a preference; an unquoted whole number is stored as an integer, "
               "anything else (\"2\" too) as text",
               pref});
}

}  // namespace console
