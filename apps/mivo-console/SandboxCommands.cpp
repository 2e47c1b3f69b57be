// The sandbox ad networks: what a unit does, the whole description, and the records.
#include <nlohmann/json.hpp>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/JsonField.h>

namespace console {
namespace {

using Json = nlohmann::ordered_json;

// Puts the separator before each fault but the first, so two faults "a" and "b" give "a; b" and an
// empty list gives an empty text.
std::string joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += (out.empty() ? "" : "; ") + f;
    return out;
}

// key=value words as a unit entry: an unquoted value that reads as JSON (a number,
// true or false, an array) is taken so, anything else as text.
// JSON that the console hands on: a fault is named with its place here, before the sandbox sees it.
void needJsonObject(const std::string& text, const std::string& what) {
    // The throw happens before the text goes on to the sandbox, so a malformed entry or file
    // leaves the networks' settings as they were.
    std::string error;
    if (!Mivo::JsonField::parseObject(text, &error)) throw CommandError(what + " is " + error);
}

// Builds the JSON text that unit hands to the network, from one of three spellings: JSON as typed,
// JSON inside one quoted word, or key=value words. The caller must make sure that word `first`
// exists, since it is read at once.
std::string entryOf(const ScriptLine& line, std::size_t first, const std::string& usage) {
    // JSON as written on the line, or one quoted word that holds it.
    std::optional<std::string> json;
    // The raw line is used because cutting it into words takes the quotes off, and JSON needs
    // them. A quoted word starts with its quote mark here, so it falls through to the next test.
    if (line.raw()[line[first].offset] == '{') json = line.rawFrom(first);
    else if (line.size() == first + 1 && !line[first].text.empty() && line[first].text.front() == '{') json = line[first].text;
    if (json) {
        needJsonObject(*json, "the entry");
        return *json;
    }
    // An ordered object keeps the keys as typed, so the entry echoed by unit reads like the line.
    // A key given twice keeps its last value: a=1 a=2 gives {"a":2}.
    Json entry = Json::object();
    for (std::size_t i = first; i < line.size(); ++i) {
        std::string key, value;
        if (!splitOption(line[i], key, value)) throw CommandError("usage: " + usage);
        // The last argument turns exceptions off, so a value that is no JSON comes back as
        // discarded instead of throwing. A quoted word is not parsed at all.
        Json parsed = line[i].quoted ? Json(nullptr) : Json::parse(value, nullptr, false);
        // latencyMs=800 becomes a number and fill=false a boolean, while error="No fill" stays
        // text because it is quoted. A bare null or an object is kept as text too.
        if (line[i].quoted || parsed.is_discarded() || parsed.is_null() || parsed.is_object())
            entry[key] = value;
        else
            entry[key] = std::move(parsed);
    }
    return entry.dump();
}

void unit(Console& console, const ScriptLine& line) {
    const std::string usage = "unit SOURCE UNIT {JSON} | unit SOURCE UNIT KEY=VALUE ...";
    // Four words are the least: the command, SOURCE, UNIT and the start of the entry. entryOf
    // reads word 3 without a check of its own.
    if (line.size() < 4) throw CommandError("usage: " + usage);
    const std::string entry = entryOf(line, 3, usage);
    std::vector<std::string> faults;
    // The reasons for a refusal come back through `faults`, and the line that reports success is
    // written only when the entry was accepted.
    if (!console.process().networks().configureUnit(line[1].text, line[2].text, entry, &faults))
        throw CommandError("the sandbox refused the entry: " + joined(faults));
    console.transcript().say("console: " + line[1].text + " unit " + line[2].text + " takes " + entry);
}

// Looks the network up by the word's text and turns a null result into a command error, so the
// callers can use the reference without a test.
Mivo::sandbox::adnetworks::SandboxNetwork& networkOf(Console& console, const Word& word) {
    auto* net = console.process().networks().network(word.text);
    if (!net) throw CommandError("no network \"" + word.text + "\" (TopOn, Admob or Unity)");
    return *net;
}

// Word 1 picks the action, and each branch then checks its own number of words. The counts leave
// out the command itself: "sandbox load FILE" counts as 2.
void sandbox(Console& console, const ScriptLine& line) {
    const std::string usage = "sandbox load FILE | describe | calls SOURCE | events SOURCE | screen";
    if (line.size() < 2) throw CommandError("usage: " + usage);
    const std::string& what = line[1].text;
    Transcript& out = console.transcript();
    if (what == "load") {
        needWords(line, 2, 2, usage);
        const auto path = console.resolvePath(line[2].text);
        const auto text = Mivo::platform::readWholeFile(path);
        if (!text) throw CommandError("cannot read " + path.string());
        // The path serves as the name in the message, so a fault in the JSON points to the file.
        needJsonObject(*text, path.string());
        std::vector<std::string> faults;
        if (!console.process().networks().configure(*text, &faults))
            throw CommandError("the sandbox refused " + path.string() + ": " + joined(faults));
        out.say("console: the sandbox takes " + path.string());
    } else if (what == "describe") {
        needWords(line, 1, 1, usage);
        out.answer(console.process().networks().describe());
    } else if (what == "calls") {
        needWords(line, 2, 2, usage);
        for (const auto& t : networkOf(console, line[2]).callTexts()) out.answer(line[2].text + " call " + t);
    } else if (what == "events") {
        needWords(line, 2, 2, usage);
        // An event that was recorded but did not reach its receiver is listed as well, with a
        // mark, so the list shows more than what was delivered.
        for (const auto& e : networkOf(console, line[2]).events())
            out.answer(line[2].text + " event " + e.text + (e.delivered ? "" : " (not delivered)"));
    } else if (what == "screen") {
        needWords(line, 1, 1, usage);
        auto presenter =
            std::dynamic_pointer_cast<Mivo::sandbox::adnetworks::HeadlessPresenter>(console.process().networks().presenter());
        // The cast gives null when the presenter is of another kind, or when there is none; the
        // command then prints nothing, not even the "no ad" line.
        if (!presenter) return;
        const auto shown = presenter->onScreen();
        if (shown.empty()) out.answer("console: no ad on screen");
        for (const auto& ad : shown)
            out.answer("on screen: " + ad.network + " " + Mivo::sandbox::adnetworks::adFormatName(ad.format) + " " + ad.unitId);
    } else {
        throw CommandError("usage: " + usage);
    }
}

}  // namespace

// The usage texts here are written out again in the command functions, so a change of syntax has
// to be made in both places.
void addSandboxCommands(CommandTable& table) {
    table.group("The sandbox networks (SOURCE: TopOn, Admob or Unity; docs/sandbox-networks.md)");
    table.add({"unit", {}, "unit SOURCE UNIT {JSON} | unit SOURCE UNIT KEY=VALUE ...",
               "changes what one unit id does, laid over what it does now: fill=false error=\"No fill\" "
               "latencyMs=800 outcome=skipped ...",
               unit});
    table.add({"sandbox", {}, "sandbox load FILE | describe | calls SOURCE | events SOURCE | screen",
               "applies a whole description; prints it, a network's calls or events, or the ads on screen", sandbox});
}

}  // namespace console
