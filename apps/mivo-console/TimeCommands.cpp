// Frames and the clocks: the SDK's clock and the sandbox networks' clock move together.
#include <cstdio>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"

namespace console {
namespace {

// How long "wait until ..." listens when no number of seconds is given.
constexpr double kDefaultWaitSeconds = 60;

// Three decimals, so 1.5 gives "1.500 s". snprintf keeps within the buffer and cuts a longer text.
std::string secondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", s);
    return buf;
}

void step(Console& console, const ScriptLine& line) {
    needWords(line, 0, 1, "step [FRAMES]");
    long long frames = 1;
    if (line.size() > 1) frames = wordInteger(line[1], "FRAMES");
    // A day is 60 * 60 * 60 * 24 = 5184000 frames at 60 a second. Zero is allowed.
    if (frames < 0 || frames > 60LL * 60 * 60 * 24) throw CommandError("FRAMES must be from 0 to a day of frames");
    console.runFrames(frames);
}

// Has two forms: a plain wait just runs frames, while one with until is an expectation, recorded
// as passed or failed through check.
void wait(Console& console, const ScriptLine& line) {
    const std::string usage = "wait SECONDS | wait [SECONDS] until log|host|listener ...";
    if (line.size() < 2) throw CommandError("usage: " + usage);
    // Position of the word until, where 0 means there is none, as word 0 is the command. "wait
    // until log" gives 1 and "wait 5 until log" gives 2; a quoted "until" does not count.
    std::size_t untilAt = 0;
    if (line[1].text == "until" && !line[1].quoted) untilAt = 1;
    else if (line.size() > 2 && line[2].text == "until" && !line[2].quoted) untilAt = 2;
    if (untilAt == 0) {
        needWords(line, 1, 1, usage);
        console.runFor(wordSeconds(line[1], "SECONDS"));
        return;
    }
    const double most = untilAt == 2 ? wordSeconds(line[1], "SECONDS") : kDefaultWaitSeconds;
    // The query begins right after until, wherever that stands.
    const Query query = parseQuery(line, untilAt + 1);
    // Taken before the frames run, so the time shown on success is what this wait took and not the
    // total.
    const double began = console.elapsedSeconds();
    const auto found = console.runUntil(query, most);
    // Stored only on success, so a wait that fails does not overwrite the match kept from before.
    if (found) console.setLastMatch(*found);
    console.check(found.has_value(),
                  "wait until " + query.describe() + (found ? " (" + secondsText(console.elapsedSeconds() - began) + ")" : ""),
                  "not heard within " + secondsText(most));
}

void advance(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "advance SECONDS");
    const double s = wordSeconds(line[1], "SECONDS");
    // Seconds become ticks of 100 ns: 1.5 s is 15000000 ticks. The cast drops any part of a tick.
    console.jump(static_cast<Mivo::platform::Ticks>(s * static_cast<double>(Mivo::platform::kTicksPerSecond)));
    console.transcript().say("console: the clocks moved " + secondsText(s) + " with no frame");
}

// tick [TICKS|off]: every read of the SDK's clock moves it on.
void tick(Console& console, const ScriptLine& line) {
    needWords(line, 0, 1, "tick [TICKS|off]");
    // A bare tick means 1, and off is turned into 0, so "tick 0" has the same effect as "tick
    // off".
    long long ticks = 1;
    if (line.size() > 1) {
        if (!line[1].quoted && line[1].text == "off") ticks = 0;
        else ticks = wordInteger(line[1], "TICKS");
    }
    // The limit is worked out from the ticks per second, but the number in the message is written
    // by hand and has to follow if that constant changes.
    if (ticks < 0 || ticks > 60 * Mivo::platform::kTicksPerSecond)
        throw CommandError("TICKS must be from 0 to a minute of ticks (600000000)");
    console.sdkClock().setTicksPerRead(ticks);
    char ms[32];
    // %g drops needless zeros: 10000 ticks show as "1 ms" and 1 tick as "0.0001 ms".
    std::snprintf(ms, sizeof ms, "%g ms", static_cast<double>(ticks) / static_cast<double>(Mivo::platform::kTicksPerMillisecond));
    console.transcript().answer(ticks == 0 ? std::string("clock: reads do not move the SDK's clock")
                                           : "clock: every read moves the SDK's clock " + std::to_string(ticks) +
                                                 " ticks (" + ms + ")");
}

}  // namespace

// The defaults named in these help texts (1 frame, 60 seconds, 1 tick) are set in the functions
// above and must be kept in step with them.
void addTimeCommands(CommandTable& table) {
    table.group("Time (a frame is 1/60 s: the clocks move, the networks' workers deliver what is due, then the "
                "main-thread queue, the step-wise tasks and the networks' update run, as in the game)");
    table.add({"step", {}, "step [FRAMES]", "runs FRAMES frames (default 1)", step});
    table.add({"wait", {}, "wait SECONDS | wait [SECONDS] until log|host|listener ...",
               "runs frames for SECONDS; with until, until such an entry is heard (at most SECONDS, default 60), "
               "an expectation that fails when it is not",
               wait});
    table.add({"advance", {}, "advance SECONDS",
               "moves both clocks with no frame (the app paused); what fell due comes with the next frame", advance});
    table.add({"tick", {}, "tick [TICKS|off]",
               "from now on every read of the SDK's clock moves it TICKS (default 1; 100 ns each, 10000 a "
               "millisecond) on, so time passes inside one SDK call; off stops it",
               tick});
}

}  // namespace console
