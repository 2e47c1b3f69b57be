#pragma once

#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/mivo-console/CommandTable.h"
#include "apps/mivo-console/ConsoleProcess.h"
#include "apps/mivo-console/Transcript.h"
#include <mivo/platform/core/AppConfig.h>

namespace console {

// Exit statuses of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectationFailed = 1;
inline constexpr int kExitScriptError = 2;

// The QA console: runs the SDK on the sandbox networks without the game, one
// command a line, and checks what a script expects of it. Holds the app process of
// the moment (ConsoleProcess), the manual clocks that outlive it, the transcript of
// everything heard, and the state of the expectations.
class Console {
public:
    struct Options {
        std::filesystem::path assets;                // the asset folder a process starts with
        std::optional<std::filesystem::path> data;   // absent: a fresh folder, made when first needed
        bool keepData = false;                       // keep a fresh data folder at the end
        Mivo::platform::AppConfig config;                  // the app's settings (docs/settings.md)
        std::filesystem::path scriptFolder;          // relative paths in commands start here
        bool interactive = false;                    // a faulty line is reported and the run goes on
        std::uint64_t seed = 1;                      // the SDK's random source, the same in every process
    };

    Console(Options options, std::FILE* out);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Runs every line; returns the exit status (kExit...).
    int run(std::istream& in);
    // One line, as `run` does it; false when the line was faulty.
    bool runLine(const std::string& text);
    // The exit status for what has run so far.
    int status() const;

    // ---- for the commands
    static const CommandTable& commands();
    Transcript& transcript() { return m_transcript; }
    int lineNumber() const { return m_lineNumber; }

    // The app process, started on the current folders when there is none yet.
    ConsoleProcess& process();
    ConsoleProcess* currentProcess() { return m_process.get(); }
    // Ends the running process (if any) and starts a new one on `folders`; the
    // sandbox's behaviour carries over, as the networks' servers do not restart.
    // An empty data folder is a fresh one.
    ConsoleProcess& newProcess(Folders folders);
    // The folders the next process starts on; the data folder empty until one is known.
    Folders folders() const;
    // Makes a new empty data folder under the temporary folder; removed at the end
    // unless the console keeps its data (--keep-data).
    std::filesystem::path freshDataFolder();
    std::filesystem::path resolvePath(const std::string& text) const;

    // Time: frames of 1/60 s (both clocks move, then the frame runs), or a jump of
    // both clocks with no frame.
    static constexpr Mivo::platform::Ticks kFrameTicks = 166'667;
    void runFrames(long long frames);
    void runFor(double seconds);
    // Runs frames until an entry that matches appears (after those already heard),
    // for at most `seconds`; the entry's index, or absent.
    std::optional<std::size_t> runUntil(const Query& query, double seconds);
    void jump(Mivo::platform::Ticks ticks);
    double elapsedSeconds() const;
    // The SDK's clock, which can also move on every read (the tick command).
    ConsoleClock& sdkClock() { return *m_clocks.sdk; }

    // Expectations: each passes or fails, with a line saying which.
    void check(bool ok, const std::string& what, const std::string& whyNot);
    std::size_t passed() const { return m_passed; }
    std::size_t failed() const { return m_failed; }

    // The window expectations look in: from the mark on; `then` looks after the last match.
    void mark();
    std::size_t markIndex() const { return m_markIndex; }
    int markLine() const { return m_markLine; }
    std::optional<std::size_t> lastMatch() const { return m_lastMatch; }
    int lastMatchLine() const { return m_lastMatchLine; }
    void setLastMatch(std::size_t index) {
        m_lastMatch = index;
        m_lastMatchLine = m_lineNumber;
    }

    // The answer of the last SDK call (init, a facade operation), for `expect returned`.
    void setResult(const std::string& call, bool result);
    const std::optional<bool>& lastResult() const { return m_lastResult; }
    // An SDK call that answered nothing (a task that offered no value): `expect returned` fails after it.
    void setNoResult(const std::string& call, const std::string& what);

    // Texts that may hold the SDK's secrets (configurations): remembered for the
    // masking, also across restarts, which reset the SDK's own memory of them.
    void learnSecrets(const std::string& text);

    // Sets an app setting for the running process (if any) and every later one.
    void setSetting(const std::string& key, const std::string& value);
    void removeSetting(const std::string& key);

    void quit() { m_quit = true; }

    // The one permission list that `permissions add` adds into, as a game keeps one.
    std::vector<std::string>& permissionList() { return m_permissions; }

private:
    void learnSecretsOf(const ConsoleProcess& process);
    void moveClocks(Mivo::platform::Ticks ticks);

    Options m_options;
    Transcript m_transcript;
    ConsoleProcess::Clocks m_clocks;
    std::unique_ptr<ConsoleProcess> m_process;
    std::vector<std::filesystem::path> m_freshFolders;  // made by the console, removed at the end
    Mivo::platform::Ticks m_elapsed = 0;
    std::int64_t m_sandboxMs = 0;
    std::vector<std::string> m_secretTexts;
    std::vector<std::string> m_permissions;

    int m_lineNumber = 0;
    bool m_scriptError = false;
    bool m_quit = false;
    std::size_t m_passed = 0;
    std::size_t m_failed = 0;
    std::size_t m_markIndex = 0;
    int m_markLine = 0;
    std::optional<std::size_t> m_lastMatch;
    int m_lastMatchLine = 0;
    std::optional<bool> m_lastResult;
};

}  // namespace console
