// The analytics reporter (MIVOReport): every operation a game can send an event with.
// Each event shows as its log line and as the host call it makes.
#include <climits>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include "report/MIVOEventParams.h"
#include "report/MIVOReport.h"

namespace console {
namespace {

using Mivo::MIVOEventParams;
using Mivo::MIVOReport;
using Text = std::optional<std::string>;

// Reads an integer argument and refuses one beyond 32 bits: 2147483648 throws here and is not
// clamped, so an event does not carry a number the script never gave. `what` names the argument in
// the error.
int intArg(const Word& word, const std::string& what) {
    const long long v = wordInteger(word, what);
    if (v < INT_MIN || v > INT_MAX)
        throw CommandError(what + " " + word.text + " is out of range (from -2147483648 to 2147483647)");
    return static_cast<int>(v);
}

// KEY=VALUE ... as an event's pairs, in order (VALUE null: an absent value); no pairs: no
// set at all; the word `empty`: a set with no pairs.
std::optional<MIVOEventParams> paramsOf(const ScriptLine& line, std::size_t first, const std::string& usage) {
    // `first` is the index of the first pair; both callers pass 2, after the command and the event
    // name. The absent result becomes a null pointer in the call, which is a different case from
    // an empty set.
    if (line.size() <= first) return std::nullopt;
    MIVOEventParams params;
    // The word has this meaning only alone and unquoted. Next to real pairs it is treated as a
    // pair itself.
    if (line.size() == first + 1 && !line[first].quoted && line[first].text == "empty") return params;
    for (std::size_t i = first; i < line.size(); ++i) {
        std::string key, value;
        if (!splitOption(line[i], key, value)) throw CommandError("usage: " + usage);
        // KEY=null gives the key with no value; with the word quoted, the value is the text
        // "null".
        const bool absent = value == "null" && !line[i].quoted;
        // add() answers false for a key already in the set. Throwing here ends the command before
        // an event is sent, so no set with a dropped pair goes out.
        if (!params.add(key, absent ? Text() : Text(value)))
            throw CommandError("the key " + key + " is given twice: an event's keys are unique");
    }
    return params;
}

// Writes key and value with a comma and separates pairs by "|": a=1 and b=null give "a,1|b,". An
// absent value and an empty one look the same in this text.
std::string pairsText(const MIVOEventParams& params) {
    std::string out;
    for (const auto& [key, value] : params) out += (out.empty() ? "" : "|") + key + "," + value.value_or("");
    return out.empty() ? std::string("no pairs") : out;
}

void reportEvent(Console& console, const ScriptLine& line) {
    const std::string usage = "reportEvent NAME [KEY=VALUE ...|empty]";
    if (line.size() < 2) throw CommandError("usage: " + usage);
    // The pairs are read before the process is touched, so a faulty line does not send an event.
    auto params = paramsOf(line, 2, usage);
    console.process();
    // The reporter receives a pointer into the local optional, valid for the length of this call,
    // or null when the line had no pairs.
    MIVOReport::reportEvent(line[1].text, params ? &*params : nullptr);
}

void reportWithRunCount(Console& console, const ScriptLine& line) {
    const std::string usage = "reportEventWithRunCount NAME [KEY=VALUE ...|empty]";
    if (line.size() < 2) throw CommandError("usage: " + usage);
    // Not const, because the reporter adds to this very set. If it were given a copy, the line
    // printed at the end would miss the addition.
    auto params = paramsOf(line, 2, usage);
    console.process();
    MIVOReport::reportEventWithRunCount(line[1].text, params ? &*params : nullptr);
    // The caller's set is changed by the call: what a game holds afterwards.
    if (params) console.transcript().answer("params after the call: " + pairsText(*params));
}

// The four arguments are handed on as texts, even where they look like numbers, so there is no
// range check and each may be absent.
void reportLevel(Console& console, const ScriptLine& line) {
    needWords(line, 4, 4, "reportLevel LEVEL STATUS DURATION USER_LEVEL");
    console.process();
    MIVOReport::reportLevel(placementWord(line[1]), placementWord(line[2]), placementWord(line[3]),
                            placementWord(line[4]));
}

void reportPay(Console& console, const ScriptLine& line) {
    needWords(line, 7, 7, "reportPay CASH SOURCE COIN ITEM AMOUNT LEVEL USER_LEVEL");
    // The integers are read before the process is used, so a bad AMOUNT stops the line with
    // nothing sent. ITEM, LEVEL and USER_LEVEL, words 4, 6 and 7, stay texts.
    const int cash = intArg(line[1], "CASH");
    const int source = intArg(line[2], "SOURCE");
    const int coin = intArg(line[3], "COIN");
    const int amount = intArg(line[5], "AMOUNT");
    console.process();
    MIVOReport::reportPay(cash, source, coin, placementWord(line[4]), amount, placementWord(line[6]),
                          placementWord(line[7]));
}

// One body for both commands, as they take the same words in the same order. `buy` picks the
// reporter function.
void reportBuyOrUse(Console& console, const ScriptLine& line, bool buy) {
    // The usage starts with the word as typed, so an error names the command that was called.
    needWords(line, 5, 5, line[0].text + " ITEM AMOUNT COIN LEVEL USER_LEVEL");
    const int amount = intArg(line[2], "AMOUNT");
    console.process();
    (buy ? &MIVOReport::reportBuy : &MIVOReport::reportUse)(placementWord(line[1]), amount, placementWord(line[3]),
                                                           placementWord(line[4]), placementWord(line[5]));
}

// The two integers come first and are range checked; the level words follow as texts and may be
// absent.
void reportBouns(Console& console, const ScriptLine& line) {
    needWords(line, 4, 4, "reportBouns SOURCE COIN LEVEL USER_LEVEL");
    const int source = intArg(line[1], "SOURCE");
    const int coin = intArg(line[2], "COIN");
    console.process();
    MIVOReport::reportBouns(source, coin, placementWord(line[3]), placementWord(line[4]));
}

}  // namespace

// The table calls a handler with the console and the line alone. The lambdas for reportBuy and
// reportUse supply the extra flag that reportBuyOrUse needs, so the two entries must keep true and
// false respectively.
void addReportCommands(CommandTable& table) {
    table.group("Analytics (MIVOReport; a text argument null is absent, integers are 32-bit; the host call "
                "shows as a log line, expect host reportEvent ... checks it)");
    table.add({"reportEvent", {}, "reportEvent NAME [KEY=VALUE ...|empty]",
               "sends the event with these pairs in order (none: no set; empty: a set with no pairs; VALUE null: "
               "an absent value)",
               reportEvent});
    table.add({"reportEventWithRunCount", {}, "reportEventWithRunCount NAME [KEY=VALUE ...|empty]",
               "the same with RunCount added after the pairs; prints the set the call left behind",
               reportWithRunCount});
    table.add({"reportLevel", {}, "reportLevel LEVEL STATUS DURATION USER_LEVEL", "um_plus_game_level",
               reportLevel});
    table.add({"reportPay", {}, "reportPay CASH SOURCE COIN ITEM AMOUNT LEVEL USER_LEVEL", "um_plus_game_pay",
               reportPay});
    table.add({"reportBuy", {}, "reportBuy ITEM AMOUNT COIN LEVEL USER_LEVEL", "um_plus_game_buy",
               [](Console& c, const ScriptLine& l) { reportBuyOrUse(c, l, true); }});
    table.add({"reportUse", {}, "reportUse ITEM AMOUNT COIN LEVEL USER_LEVEL", "um_plus_game_use",
               [](Console& c, const ScriptLine& l) { reportBuyOrUse(c, l, false); }});
    table.add({"reportBouns", {}, "reportBouns SOURCE COIN LEVEL USER_LEVEL", "um_plus_game_bonus", reportBouns});
}

}  // namespace console
