// Localisation (MIVOLocalization) and the SDK's small helpers of MIVOUtil: texts by
// id and the language in use, a translator's table in place of a built-in one, the
// log, the run counter, the device, resources and assets, the device form.
#include <climits>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include "apps/wiring/LocalizationTables.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/MIVOLocalization.h>
#include <mivo/MIVOUtil.h>

namespace console {
namespace {

using Mivo::MIVOLocalization;
using Mivo::MIVOUtil;
using Text = std::optional<std::string>;

// An absent text prints as null without quotes, which keeps it apart from the text "null", printed
// with them.
std::string quotedOrNull(const Text& t) { return t ? quotedText(*t) : std::string("null"); }

// Asking for a text makes the SDK read its tables, so the process is marked first. The strings
// command relies on that mark to tell whether a restart is needed.
void getString(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "getString ID");
    console.process().tablesWereRead();
    console.transcript().answer("string " + scriptWord(line[1].text) + " = " +
                                quotedText(MIVOLocalization::getString(line[1].text)));
}

void language(Console& console, const ScriptLine& line) {
    needWords(line, 0, 0, "language");
    ConsoleProcess& p = console.process();
    p.tablesWereRead();
    // This is the table column in use, and the device language is printed beside it because the
    // two are separate values. Any index other than the Chinese one is shown as English.
    const int index = MIVOLocalization::currentLanguageIndex();
    console.transcript().answer("language " + std::to_string(index) + " (" +
                                (index == MIVOLocalization::STRING_CHINESE ? "Chinese" : "English") +
                                "), device language " + Mivo::platform::systemLanguageName(Mivo::platform::services().device.language));
}

// strings sdk|game FILE|builtin: the table this process and the later ones read.
void strings(Console& console, const ScriptLine& line) {
    const std::string usage = "strings sdk|game FILE|builtin";
    needWords(line, 2, 2, usage);
    const std::string& which = line[1].text;
    // The first word is compared before anything is changed, so a misspelt table name has no
    // effect.
    if (which != "sdk" && which != "game") throw CommandError("usage: " + usage);
    const char* setting = which == "sdk" ? apps::kSdkTableSetting : apps::kGameTableSetting;
    // Only the bare word means the built-in table; "builtin" in quotes is a file of that name.
    const bool builtin = !line[2].quoted && line[2].text == "builtin";
    std::string path;
    if (!builtin) {
        path = console.resolvePath(line[2].text).string();
        std::error_code ec;
        // Checked before the setting is stored, so a wrong path leaves the earlier choice in
        // force. Like other errors of the test, one that sets the error code counts as no file.
        if (!std::filesystem::is_regular_file(path, ec)) throw CommandError("no table file " + path);
        console.setSetting(setting, path);
    } else {
        console.removeSetting(setting);
    }
    ConsoleProcess& p = console.process();
    // The setting alone would serve later processes. Replacing the resources here lets the present
    // process use the new table too, as long as it has not read its tables yet; the answer below
    // says when it has.
    Mivo::platform::services().resources = apps::withLocalizationTables(Mivo::platform::services().resources, Mivo::platform::services().config);
    console.transcript().answer("strings " + which + ": " + (builtin ? std::string("the built-in table") : path) +
                                (p.tablesRead() ? "; this process has read its tables already: restart to read them"
                                                : ""));
}

// Pairs each id with a text element of its own, lets the SDK fill them all in one call, and prints
// what the elements then hold.
void setString(Console& console, const ScriptLine& line) {
    if (line.size() < 2) throw CommandError("usage: setString ID [ID ...]");
    console.process().tablesWereRead();
    // Made at full size at once because the map keeps pointers to the elements; a vector that grew
    // while the map was filled could move them and leave those pointers dangling.
    std::vector<Mivo::platform::ui::Text> texts(line.size() - 1);
    MIVOUtil::TextIdMap map;
    // Word 0 is the command, so word i belongs to element i - 1: three words on the line make two
    // texts.
    for (std::size_t i = 1; i < line.size(); ++i) map.emplace_back(&texts[i - 1], line[i].text);
    MIVOUtil::setString(&map);
    // Relies on the map and the texts having the same order, so index i means the same pair in
    // both.
    for (std::size_t i = 0; i < texts.size(); ++i)
        console.transcript().answer("text " + scriptWord(map[i].second) + " = " + quotedText(texts[i].text()));
}

void mivoLog(Console& console, const ScriptLine& line) {
    needWords(line, 3, 3, "MIVOLog TYPE TAG MESSAGE");
    const long long type = wordInteger(line[1], "TYPE");
    // The number is read as long long and must fit an int before the cast: 2147483647 passes where
    // int has 32 bits, 2147483648 is refused.
    if (type < INT_MIN || type > INT_MAX) throw CommandError("TYPE " + line[1].text + " is out of range");
    // The result is not used; the call comes first so that the SDK's helper runs with the
    // console's process in place.
    console.process();
    MIVOUtil::MIVOLog(static_cast<int>(type), line[2].text, line[3].text);
}

void nullOrEmpty(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "isNullorEmptyString TEXT|null");
    // A bare null gives an absent text and a quoted "null" the four letters, so both kinds of
    // input can be tried.
    const Text text = placementWord(line[1]);
    console.setResult("MIVOUtil::isNullorEmptyString(" + quotedOrNull(text) + ")", MIVOUtil::isNullorEmptyString(text));
}

// One command both stores and shows: with N the counter is set first, and the number printed is
// read back from the SDK rather than copied from the line.
void runCount(Console& console, const ScriptLine& line) {
    needWords(line, 0, 1, "AppRunCount [N]");
    console.process();
    if (line.size() > 1) {
        const long long n = wordInteger(line[1], "N");
        if (n < INT_MIN || n > INT_MAX) throw CommandError("N " + line[1].text + " is out of range");
        MIVOUtil::AppRunCount(static_cast<int>(n));
    }
    console.transcript().answer("AppRunCount " + std::to_string(MIVOUtil::AppRunCount()));
}

void deviceId(Console& console, const ScriptLine& line) {
    needWords(line, 0, 0, "DeviceID");
    console.process();
    console.transcript().answer("DeviceID " + MIVOUtil::DeviceID());
}

void resource(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "getStringFromAssets NAME");
    console.process();
    // Absent and empty differ here: an empty resource prints "0 bytes", a missing one "none".
    const Text text = MIVOUtil::getStringFromAssets(line[1].text);
    console.transcript().answer("resource " + line[1].text + ": " +
                                (text ? std::to_string(text->size()) + " bytes" : std::string("none")));
}

void asset(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "getStringFromStreamingAssets FILE");
    console.process();
    // This helper gives a plain string, so an empty file and a missing one look alike, and the
    // answer names both cases.
    const std::string text = MIVOUtil::getStringFromStreamingAssets(line[1].text);
    console.transcript().answer("asset " + line[1].text + ": " +
                                (text.empty() ? std::string("empty or missing") : std::to_string(text.size()) + " bytes"));
}

void webForm(Console& console, const ScriptLine& line) {
    needWords(line, 0, 1, "getWebRequestParam [CHANNEL|null]");
    console.process();
    // Leaving the channel out and writing null come to the same thing, an absent channel.
    const Text channel = line.size() > 1 ? placementWord(line[1]) : Text();
    std::string text;
    // Each value is written as a script word, with a blank between the pairs, so the whole form
    // fits on one answer line.
    for (const auto& [key, value] : MIVOUtil::getWebRequestParam(channel))
        text += (text.empty() ? "" : " ") + key + "=" + scriptWord(value);
    console.transcript().answer("form " + text);
}

}  // namespace

// Puts a text in double quotes for the transcript. A quote or backslash gets a backslash before
// it, so a"b is printed as "a\"b"; other characters, tabs among them, are copied unchanged.
std::string quotedText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        // A line feed is written as the two characters \n, so one text stays on one line of the
        // transcript.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out + "\"";
}

// Each entry repeats the usage its function checks against, so the two texts must be changed
// together.
void addTextCommands(CommandTable& table) {
    table.group("Texts and the SDK's helpers (MIVOLocalization, MIVOUtil)");
    table.add({"getString", {"string"}, "getString ID",
               "the display text of the id for the language in use (its fallbacks write their lines)", getString});
    table.add({"language", {}, "language", "the table column in use (1 English, 2 Chinese) and the device's language",
               language});
    table.add({"strings", {}, "strings sdk|game FILE|builtin",
               "reads the SDK's or the game's localisation table from FILE (builtin: the one compiled in) from the "
               "next table read on: this process if no text was asked for yet, else from the next restart",
               strings});
    table.add({"setString", {}, "setString ID [ID ...]",
               "sets one text element per id to its localised text (MIVOUtil::setString) and prints each", setString});
    table.add({"MIVOLog", {"log"}, "MIVOLog TYPE TAG MESSAGE",
               "writes a line of the SDK's log: TYPE 3 error, 2 warning, anything else information", mivoLog});
    table.add({"isNullorEmptyString", {}, "isNullorEmptyString TEXT|null", "whether the text is absent or empty",
               nullOrEmpty});
    table.add({"AppRunCount", {"runcount"}, "AppRunCount [N]", "the run counter (N: stores N first)", runCount});
    table.add({"DeviceID", {"deviceid"}, "DeviceID", "the device's id", deviceId});
    table.add({"getStringFromAssets", {"resource"}, "getStringFromAssets NAME",
               "a text resource compiled into the app, by path without extension: its size, or none", resource});
    table.add({"getStringFromStreamingAssets", {"asset"}, "getStringFromStreamingAssets FILE",
               "a file of the asset folder: its size, or empty", asset});
    table.add({"getWebRequestParam", {"webform"}, "getWebRequestParam [CHANNEL|null]",
               "the device form every configuration request carries", webForm});
}

}  // namespace console
