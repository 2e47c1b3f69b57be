// What a script expects: entries heard (log lines, host calls, listener callbacks),
// in a window that starts at the mark, in order with `then`; preferences; results.
#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include "apps/mivo-console/Glob.h"
#include <mivo/platform/core/Services.h>
#include <mivo/MIVOUtil.h>

namespace console {
namespace {

// Shared by the usage texts of expect and parseQuery's own error, so a new kind of entry has to be
// added here as well as in parseQuery.
const char* kQueryUsage =
    "log [info|warning|error] [TEXT] | host [METHOD [ARG ...]] | listener [CALLBACK [PLACEMENT ...]] | answer [TEXT]";

// Quoting takes away a word's special meaning: no is a keyword of expect, while "no" in quotes is
// ordinary text and is then refused as a kind of entry.
bool isWord(const Word& w, const char* text) { return !w.quoted && w.text == text; }

// A quoted level is text to look for, not a level: log error asks for entries of level Error, log
// "error" for a line that matches the pattern error.
std::optional<Mivo::platform::LogLevel> levelWord(const Word& w) {
    if (w.quoted) return std::nullopt;
    if (w.text == "info") return Mivo::platform::LogLevel::Info;
    if (w.text == "warning") return Mivo::platform::LogLevel::Warning;
    if (w.text == "error") return Mivo::platform::LogLevel::Error;
    return std::nullopt;
}

// A mark line of 0 stands for no mark set, so the window then reaches back to the start.
std::string since(const Console& console) {
    return console.markLine() > 0 ? "since the mark at line " + std::to_string(console.markLine()) : "since the start";
}

// expect [no | count N] QUERY
void expectHeard(Console& console, const ScriptLine& line, std::size_t at) {
    enum class Form { Some, None, Count } form = Form::Some;
    long long wanted = 0;
    std::size_t first = at;
    if (isWord(line[first], "no")) {
        form = Form::None;
        ++first;
    } else if (isWord(line[first], "count")) {
        // Three words are needed from here: count, N and at least the kind of entry. With at 1,
        // expect count 2 log has four words and just passes.
        if (line.size() < first + 3) throw CommandError(std::string("usage: expect count N ") + kQueryUsage);
        form = Form::Count;
        wanted = wordInteger(line[first + 1], "N");
        if (wanted < 0) throw CommandError("N of expect count must be 0 or more, not " + line[first + 1].text);
        first += 2;
    }
    // Parsed before the transcript is searched, so a malformed query throws a CommandError and is
    // not reported as an expectation that failed.
    const Query query = parseQuery(line, first);
    const std::string what = "expect " + std::string(form == Form::None ? "no " : "") +
                             (form == Form::Count ? "count " + std::to_string(wanted) + " " : "") + query.describe();
    Transcript& t = console.transcript();
    switch (form) {
        case Form::Some: {
            // This form alone moves the last match, which is where a following then goes on from.
            // The no and count forms leave it as it was.
            const auto found = t.find(query, console.markIndex());
            if (found) console.setLastMatch(*found);
            console.check(found.has_value(), what, std::string("none heard ") + since(console));
            break;
        }
        case Form::None: {
            const auto found = t.find(query, console.markIndex());
            std::string why;
            if (found) {
                // The reason shows just the first field of the entry found, with dots when it has
                // more: a host call appears as its method name.
                const Entry e = t.at(*found);
                why = "heard " + since(console) + ": " + (e.fields.empty() ? std::string() : e.fields[0]) +
                      (e.fields.size() > 1 ? " ..." : "");
            }
            console.check(!found, what, why);
            break;
        }
        case Form::Count: {
            const std::size_t n = t.count(query, console.markIndex());
            console.check(static_cast<long long>(n) == wanted, what, "heard " + std::to_string(n) + " " + since(console));
            break;
        }
    }
}

void expectPref(Console& console, const ScriptLine& line, bool none) {
    // Both forms come to four words: expect pref KEY VALUE has its key at 2, expect no pref KEY at
    // 3.
    const std::size_t keyAt = none ? 3 : 2;
    if (line.size() != keyAt + (none ? 1 : 2)) throw CommandError("usage: expect pref KEY VALUE | expect no pref KEY");
    const std::string& key = line[keyAt].text;
    // The preferences and services read below are wired by the process's constructor, so the
    // process is asked for first, though its value is not used here.
    console.process();
    std::optional<std::string> stored = Mivo::MIVOUtil::getPreferenceString(key);
    std::string shown = stored ? "\"" + *stored + "\"" : std::string();
    // The key exists but gave no string, so it is read as an integer and compared as decimal text:
    // a stored 3 matches the patterns 3 and *. It is shown without quotes, which tells it apart
    // from the string "3".
    if (!stored && Mivo::platform::services().settings->has(key)) {
        stored = std::to_string(Mivo::MIVOUtil::getPreferenceInt(key));
        shown = *stored;
    }
    if (none) {
        console.check(!stored, "expect no pref " + scriptWord(key), "it holds " + shown);
        return;
    }
    const std::string& pattern = line[keyAt + 1].text;
    console.check(stored && globMatch(pattern, *stored), "expect pref " + scriptWord(key) + " " + scriptWord(pattern),
                  stored ? "it holds " + shown : std::string("it is not stored"));
}

void expect(Console& console, const ScriptLine& line) {
    const std::string usage = std::string("expect [no|count N] ") + kQueryUsage +
                              " | expect pref KEY VALUE | expect no pref KEY | expect returned true|false";
    if (line.size() < 2) throw CommandError("usage: " + usage);
    if (isWord(line[1], "pref")) return expectPref(console, line, false);
    // Has to come before expectHeard, which would take the no for itself and then refuse pref as a
    // kind of entry.
    if (line.size() > 2 && isWord(line[1], "no") && isWord(line[2], "pref")) return expectPref(console, line, true);
    if (isWord(line[1], "returned")) {
        needWords(line, 2, 2, usage);
        if (!isWord(line[2], "true") && !isWord(line[2], "false")) throw CommandError("usage: expect returned true|false");
        const bool wanted = line[2].text == "true";
        const auto& got = console.lastResult();
        // An empty result equals neither true nor false, so expect returned false fails when
        // nothing was called; it does not pass by default.
        console.check(got == wanted, "expect returned " + line[2].text,
                      got ? std::string("it returned ") + (*got ? "true" : "false") : std::string("nothing was called"));
        return;
    }
    expectHeard(console, line, 1);
}

// Searches from just behind the last match, or from the mark when there is none. Because the
// matched entry itself is left out, two equal then lines need two entries. A miss leaves the last
// match where it was, so the next then starts from the same place.
void then(Console& console, const ScriptLine& line) {
    const Query query = parseQuery(line, 1);
    const auto last = console.lastMatch();
    const std::size_t from = last ? *last + 1 : console.markIndex();
    const auto found = console.transcript().find(query, from);
    const std::string after = last ? "after the entry matched at line " + std::to_string(console.lastMatchLine())
                                   : since(console);
    if (found) console.setLastMatch(*found);
    console.check(found.has_value(), "then " + query.describe(), "none heard " + after);
}

void mark(Console& console, const ScriptLine& line) {
    needWords(line, 0, 0, "mark");
    console.mark();
}

}  // namespace

// Reads the words from first to the end of the line as a query, and throws a CommandError for an
// unknown kind or for too many words after log or answer.
Query parseQuery(const ScriptLine& line, std::size_t first) {
    if (line.size() <= first) throw CommandError(std::string("expected ") + kQueryUsage);
    Query q;
    const Word& kind = line[first];
    std::size_t next = first + 1;
    if (isWord(kind, "log")) {
        q.kind = EntryKind::Log;
        // The level is used up here, so what remains may be one TEXT or nothing: log error alone
        // asks for the level with no pattern.
        if (next < line.size() && levelWord(line[next]) && line.size() - next <= 2) q.level = levelWord(line[next++]);
        if (line.size() - next > 1) throw CommandError("a log line is one TEXT: quote it (log [LEVEL] \"TEXT\")");
    } else if (isWord(kind, "answer")) {
        q.kind = EntryKind::Answer;
        if (line.size() - next > 1) throw CommandError("an answer is one TEXT: quote it (answer \"TEXT\")");
    } else if (isWord(kind, "host")) {
        q.kind = EntryKind::Host;
    } else if (isWord(kind, "listener")) {
        q.kind = EntryKind::Listener;
    } else {
        throw CommandError("\"" + kind.text + "\" is not log, host, listener or answer");
    }
    // From here on quoting no longer counts: a * inside quotes is still a pattern. For host and
    // listener the patterns stand in field order, the method or callback first.
    for (; next < line.size(); ++next) q.patterns.push_back(line[next].text);
    return q;
}

void addExpectCommands(CommandTable& table) {
    table.group("Expectations (TEXT, METHOD, ARG ... are patterns: * stands for any run of characters; each must "
                "match its field whole)");
    table.add({"expect", {},
               "expect [no|count N] log [LEVEL] TEXT | host METHOD [ARG ...] | listener CALLBACK [PLACEMENT [TYPE [ERROR]]]"
               " | answer TEXT\n"
               "  expect pref KEY VALUE | expect no pref KEY\n"
               "  expect returned true|false",
               "such an entry was heard since the mark (no: none was; count N: exactly N were); the preference "
               "holds VALUE (an integer in decimal) or is not stored; the last SDK call returned that",
               expect});
    table.add({"then", {}, "then log ... | host ... | listener ... | answer ...",
               "such an entry was heard after the one the last expect, then or wait until matched", then});
    table.add({"mark", {}, "mark", "expectations look only at what is heard from here on", mark});
}

}  // namespace console
