/*
 * Runs a script line by line against an app process that is started when first needed and can be
 * replaced while the script goes on. `run` feeds `runLine`, which looks up the command and hands
 * it this object; the command then calls back to move time, restart the process or record an
 * expectation. Clocks, transcript, settings, learnt secrets and counts belong to the console and
 * so outlive each process. Time moves through `moveClocks`, which keeps the SDK's clock and the
 * sandbox's clock in step.
 */
#include "apps/mivo-console/Console.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "apps/mivo-console/Commands.h"
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/Services.h>
#include <mivo/JsonField.h>
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>

namespace console {
namespace {

// The clock of the console's device starts at a fixed date, so runs repeat: 1 January 2025.
constexpr Mivo::platform::Ticks kStartTicks = Mivo::platform::kUnixEpochTicks + 1'735'689'600LL * Mivo::platform::kTicksPerSecond;

// `mkdtemp` creates the folder and writes its unique name over the X's, so `templ` must be a
// writable string and holds the real path afterwards.
std::filesystem::path makeFreshFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "mivo-console-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) throw CommandError("cannot make a fresh data folder under " +
                                                               std::filesystem::temp_directory_path().string());
    return templ;
}

}  // namespace

// Built once, on the first call, and constant from then on, so a `Command` pointer found in it
// stays valid for the rest of the run.
const CommandTable& Console::commands() {
    static const CommandTable table = [] {
        CommandTable t;
        addSdkCommands(t);
        addAdCommands(t);
        addPlacementCommands(t);
        addLevelCommands(t);
        addTimeCommands(t);
        addSandboxCommands(t);
        addPrefCommands(t);
        addExpectCommands(t);
        addRefreshCommands(t);
        addReportCommands(t);
        addTextCommands(t);
        addHostCommands(t);
        addGeneralCommands(t);
        return t;
    }();
    return table;
}

// Starts no process; that waits for the first command that needs one. The clocks are held by
// shared pointers and handed to each process in turn, so time goes on across restarts.
Console::Console(Options options, std::FILE* out)
    : m_options(std::move(options)),
      m_transcript(out),
      m_clocks{std::make_shared<ConsoleClock>(kStartTicks),
               std::make_shared<Mivo::sandbox::adnetworks::ManualSandboxClock>()} {}

// The order matters: the process ends first, while the transcript and its data folder still exist,
// and the folders go last. Only folders the console made are removed, never one given in the
// options. The `error_code` form keeps a failed removal from throwing out of the destructor, which
// would end the program.
Console::~Console() {
    m_process.reset();
    // Nothing wired may point at the transcript once it is gone.
    Mivo::platform::wire(Mivo::platform::Services{});
    if (!m_options.keepData) {
        for (const auto& folder : m_freshFolders) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
}

// A faulty line outweighs failed expectations: three failures and one faulty line give 2, not 1.
int Console::status() const {
    if (m_scriptError) return kExitScriptError;
    return m_failed > 0 ? kExitExpectationFailed : kExitOk;
}

// A failed expectation does not stop the reading, a faulty line does unless the console is
// interactive. Even then the exit status remains that of a script error.
int Console::run(std::istream& in) {
    std::string text;
    while (!m_quit && std::getline(in, text)) {
        if (!runLine(text) && !m_options.interactive) {
            m_transcript.say("console: stopped at line " + std::to_string(m_lineNumber));
            break;
        }
    }
    m_transcript.say("console: " + std::to_string(m_passed) + " passed, " + std::to_string(m_failed) + " failed");
    return status();
}

bool Console::runLine(const std::string& text) {
    // Counted before blank lines and comments are sorted out, so the numbers in messages match the
    // lines of the script.
    ++m_lineNumber;
    if (ScriptLine::isBlankOrComment(text)) {
        if (text.find('#') != std::string::npos) m_transcript.say(text);
        return true;
    }
    try {
        std::string error;
        const std::optional<ScriptLine> line = ScriptLine::parse(text, &error);
        if (!line) throw CommandError(error);
        // A configuration on the line may hold a secret: known before the line is echoed.
        for (std::size_t i = 0; i < line->size(); ++i) {
            // Two forms are tried: the raw rest of the line, for an object that spaces split into
            // several words, and the word's own text, for one given in quotes. Text that is no
            // JSON object is ignored by `learnSecrets`.
            if (line->raw()[(*line)[i].offset] == '{') learnSecrets(line->rawFrom(i));
            if (!(*line)[i].text.empty() && (*line)[i].text.front() == '{') learnSecrets((*line)[i].text);
        }
        m_transcript.say("> " + text);
        const Command* command = commands().find((*line)[0].text);
        // A quoted first word is refused even when it spells a command's name.
        if (command == nullptr || (*line)[0].quoted)
            throw CommandError("unknown command \"" + (*line)[0].text + "\" (help lists the commands)");
        command->run(*this, *line);
        return true;
    } catch (const CommandError& e) {
        m_transcript.say("error: line " + std::to_string(m_lineNumber) + ": " + e.what());
    } catch (const std::exception& e) {
        m_transcript.say("error: line " + std::to_string(m_lineNumber) + ": " + e.what());
    }
    m_scriptError = true;
    return false;
}

ConsoleProcess& Console::process() {
    if (!m_process) newProcess(folders());
    return *m_process;
}

// The sandbox's description is taken before the old process goes, because its networks go with it.
// The old process is destroyed before the new one is built, so two never run at once. Writing the
// folders back into the options makes a later restart use the same data folder instead of another
// fresh one.
ConsoleProcess& Console::newProcess(Folders next) {
    if (next.data.empty()) next.data = freshDataFolder();
    std::optional<std::string> sandbox;
    if (m_process) {
        sandbox = m_process->networks().describe();
        m_process.reset();
    }
    m_options.assets = next.assets;
    m_options.data = next.data;
    m_process = std::make_unique<ConsoleProcess>(m_transcript, m_options.config, next, m_clocks, sandbox, m_options.seed);
    learnSecretsOf(*m_process);
    m_transcript.say("console: app process on asset folder " + next.assets.string() + ", data folder " +
                     next.data.string());
    return *m_process;
}

Folders Console::folders() const { return Folders{m_options.assets, m_options.data.value_or(std::filesystem::path())}; }

std::filesystem::path Console::freshDataFolder() {
    m_freshFolders.push_back(makeFreshFolder());
    return m_freshFolders.back();
}

std::filesystem::path Console::resolvePath(const std::string& text) const {
    const std::filesystem::path p(text);
    if (p.is_absolute() || m_options.scriptFolder.empty()) return p;
    return m_options.scriptFolder / p;
}

// The sandbox counts whole milliseconds, so its step comes from the total and not from `ticks`,
// and the fractions are not lost. At 10,000 ticks a millisecond three frames of 166,667 ticks
// bring it to 16, 33 and 50 ms, steps of 16, 17 and 17. It never runs backwards: after negative
// ticks it stands still until the total passes its old value.
void Console::moveClocks(Mivo::platform::Ticks ticks) {
    m_clocks.sdk->advance(ticks);
    m_elapsed += ticks;
    const std::int64_t ms = m_elapsed / Mivo::platform::kTicksPerMillisecond;
    if (ms > m_sandboxMs) {
        m_clocks.sandbox->advance(ms - m_sandboxMs);
        m_sandboxMs = ms;
    }
}

void Console::runFrames(long long frames) {
    // Fetched once for all frames, so nothing within a frame may replace the process. Even a count
    // of zero starts one.
    ConsoleProcess& p = process();
    const double seconds = static_cast<double>(kFrameTicks) / static_cast<double>(Mivo::platform::kTicksPerSecond);
    for (long long i = 0; i < frames; ++i) {
        moveClocks(kFrameTicks);
        p.frame(seconds);
    }
}

namespace {
// Rounds up, so at least the asked time passes: one second is 59.9999 frames and becomes 60. The
// small subtraction keeps a rounding error just above a whole number from adding a frame, and zero
// seconds give zero frames.
long long framesFor(double seconds) {
    return static_cast<long long>(
        std::ceil(seconds * static_cast<double>(Mivo::platform::kTicksPerSecond) / static_cast<double>(Console::kFrameTicks) - 1e-9));
}
}  // namespace

void Console::runFor(double seconds) { runFrames(framesFor(seconds)); }

// Looks after each frame, so time stops at the frame that brought the match. With zero seconds no
// frame runs and the answer is absent, whatever was heard before.
std::optional<std::size_t> Console::runUntil(const Query& query, double seconds) {
    const std::size_t from = m_transcript.size();
    const long long most = framesFor(seconds);
    for (long long i = 0; i < most; ++i) {
        runFrames(1);
        if (auto found = m_transcript.find(query, from)) return found;
    }
    return std::nullopt;
}

void Console::jump(Mivo::platform::Ticks ticks) {
    // Starts a process if there is none, so that it begins at the time before the jump and then
    // sees the clocks move.
    process();
    moveClocks(ticks);
}

double Console::elapsedSeconds() const {
    return static_cast<double>(m_elapsed) / static_cast<double>(Mivo::platform::kTicksPerSecond);
}

void Console::check(bool ok, const std::string& what, const std::string& whyNot) {
    if (ok) {
        ++m_passed;
        m_transcript.say("pass: " + what);
    } else {
        ++m_failed;
        m_transcript.say("FAIL: line " + std::to_string(m_lineNumber) + ": " + what + ": " + whyNot);
    }
}

// The window starts with the next entry. The last match is dropped because its index lies before
// the new mark.
void Console::mark() {
    m_markIndex = m_transcript.size();
    m_markLine = m_lineNumber;
    m_lastMatch.reset();
    m_lastMatchLine = 0;
}

void Console::setResult(const std::string& call, bool result) {
    m_lastResult = result;
    m_transcript.answer("-> " + call + " returned " + (result ? "true" : "false"));
}

void Console::setNoResult(const std::string& call, const std::string& what) {
    // Cleared so that a later expectation cannot take the answer of an earlier call for this one.
    m_lastResult.reset();
    m_transcript.answer("-> " + call + " " + what);
}

// The console's copy serves later processes, the wired services the running one; both must change
// or a restart would bring the old value back.
void Console::setSetting(const std::string& key, const std::string& value) {
    m_options.config.set(key, value);
    if (m_process) Mivo::platform::services().config.set(key, value);
}

// Each copy is rebuilt from its own values without the key, so a setting held only by the running
// process is kept. An unknown key changes nothing.
void Console::removeSetting(const std::string& key) {
    Mivo::platform::AppConfig kept;
    for (const auto& [k, v] : m_options.config.values())
        if (k != key) kept.set(k, v);
    m_options.config = kept;
    if (m_process) {
        Mivo::platform::AppConfig running;
        for (const auto& [k, v] : Mivo::platform::services().config.values())
            if (k != key) running.set(k, v);
        Mivo::platform::services().config = running;
    }
}

// The masking is told even when the text is already listed, since a restart may have cleared its
// memory. The list keeps each text once, for telling it again after the next start.
void Console::learnSecrets(const std::string& text) {
    if (!Mivo::JsonField::parseObject(text)) return;
    Mivo::MIVOSecrets::rememberFrom(std::optional<std::string>(text));
    for (const auto& t : m_secretTexts) {
        if (t == text) return;
    }
    m_secretTexts.push_back(text);
}

// Needs the new process in place, as starting it resets the masking and the stored configuration
// is read through its preferences. An asset file or preference that is absent is skipped.
void Console::learnSecretsOf(const ConsoleProcess& p) {
    for (const auto& t : m_secretTexts) Mivo::MIVOSecrets::rememberFrom(std::optional<std::string>(t));
    if (auto asset = Mivo::platform::readWholeFile(p.folders().assets / "adcfg.json")) learnSecrets(*asset);
    if (auto stored = Mivo::MIVOUtil::getPreferenceString(Mivo::MIVOUtil::PREFERENCE_TAG_ADCONFIG)) learnSecrets(*stored);
}

}  // namespace console
