// The publisher's configuration server: which one, the two refreshes, and downloads.
// The requests are real (libcurl, certificates checked); frames run while they are
// under way, as the game's would.
#include <chrono>
#include <cstdio>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/http/HttpClient.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVONetRequest.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

namespace console {
namespace {

// In seconds; applies when the line does not end in a timeout option.
constexpr double kDefaultTimeoutSeconds = 30;

// Reads a trailing timeout=SECONDS; the words before it stay for the command.
double takeTimeout(const ScriptLine& line, std::size_t& words, const std::string& usage) {
    // `words` is a second result: the number of words left for the command, its own name included.
    // "download URL FILE timeout=5" has 4 words and leaves 3, the count download() insists on.
    words = line.size();
    if (line.size() > 1) {
        std::string key, value;
        const Word& last = line[line.size() - 1];
        // Just the last word is considered, and quoting keeps a KEY=VALUE word for the command
        // itself. Unquoted, a last word with another key is refused, so a misspelt timeout is not
        // taken for an argument.
        if (!last.quoted && splitOption(last, key, value)) {
            if (key != "timeout") throw CommandError("usage: " + usage);
            // wordSeconds expects a Word, so a copy is made that holds the value alone: "5" from
            // "timeout=5".
            Word seconds = last;
            seconds.text = value;
            const double s = wordSeconds(seconds, "timeout");
            if (s <= 0 || s > 3600) throw CommandError("timeout must be more than 0 and at most 3600 seconds");
            --words;
            return s;
        }
    }
    return kDefaultTimeoutSeconds;
}

// Runs frames until the task has finished, waiting on the network between them, for
// at most `timeout` seconds of wall clock; a task still running then is stopped.
void runTask(Console& console, const std::shared_ptr<Mivo::platform::StepTask>& task, const std::string& what,
             double timeout) {
    auto& tasks = *Mivo::platform::services().tasks;
    auto& http = Mivo::platform::http::httpClient();
    tasks.start(task);
    // A steady clock is not moved by changes to the system time, so the limit measures time that
    // really passed.
    const auto began = std::chrono::steady_clock::now();
    const auto deadline = began + std::chrono::duration<double>(timeout);
    long long frames = 0;
    // Finished is tested first, so a task that completes in start() runs no frame. The deadline is
    // looked at between frames, so the wait may overrun it by one network wait and one frame.
    while (!task->finished() && std::chrono::steady_clock::now() < deadline) {
        // The network gets up to 16 ms, about one frame at 60 per second, which also keeps the
        // loop from spinning while nothing arrives.
        http.wait(std::chrono::milliseconds(16));
        console.runFrames(1);
        ++frames;
    }
    // Without the stop, a task that timed out would stay with the scheduler and could go on in the
    // frames of later commands. The shared_ptr held by the caller keeps the raw pointer valid
    // here.
    if (!task->finished()) tasks.stop(task.get());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    char text[96];
    std::snprintf(text, sizeof text, " (%lld frames, %.3f s)", frames, took);
    console.check(task->finished(), what + " finished" + text, "still under way after " + std::to_string(timeout) + " s; stopped");
}

void server(Console& console, const ScriptLine& line) {
    const std::string usage = "server HOST[:PORT] [ca=FILE|ca=system]";
    needWords(line, 1, 2, usage);
    const std::string& host = line[1].text;
    if (host.empty() || host.find_first_of("/?#@ \t") != std::string::npos)
        throw CommandError("HOST is a name or an address, with an optional :PORT, and nothing else");
    std::optional<std::string> ca;
    bool system = false;
    if (line.size() > 2) {
        std::string key, value;
        // An empty value is a usage error, so "ca=" cannot be used to clear the setting; ca=system
        // does that.
        if (!splitOption(line[2], key, value) || key != "ca" || value.empty()) throw CommandError("usage: " + usage);
        // When the word is quoted, system is the name of a file and goes through resolvePath like
        // other names.
        if (value == "system" && !line[2].quoted) system = true;
        else ca = console.resolvePath(value).string();
    }
    // The settings are changed only after the whole line has been checked, and before the client
    // below is built from them.
    console.setSetting("server_host", host);
    // Without a ca option neither of these two lines acts, so a certificate file set earlier stays
    // in use for the new host.
    if (ca) console.setSetting("ca_bundle", *ca);
    if (system) console.removeSetting("ca_bundle");
    // Requests from now on go through a client with these settings.
    if (console.currentProcess() != nullptr)
        Mivo::platform::http::wireHttpClient(Mivo::platform::http::makeCurlClient(
            Mivo::platform::http::clientOptions(Mivo::platform::services().config)));
    console.transcript().say("console: the configuration server is https://" + host +
                             (ca ? ", trusting the certificates in " + *ca
                                 : system ? ", trusting the system's certificates" : ""));
}

void refresh(Console& console, const ScriptLine& line) {
    const std::string usage = "refresh [global|ads [CHANNEL]] [timeout=SECONDS]";
    std::size_t words = 0;
    const double timeout = takeTimeout(line, words, usage);
    // The timeout is already taken off, so "refresh timeout=5" has one word left and means global.
    const std::string which = words > 1 ? line[1].text : "global";
    ConsoleProcess& p = console.process();
    // "global" with an extra word does not match here; it falls through to the check after this
    // block and gets the usage.
    if (which == "global" && words <= 2) {
        runTask(console, Mivo::MIVOManager::updateRemoteConfig(), "MIVOManager::updateRemoteConfig", timeout);
        return;
    }
    if (which != "ads" || words > 3) throw CommandError("usage: " + usage);
    // For the ads an SDK that is not started is a remark in the transcript, not a CommandError,
    // and the script line ends there. The global refresh above does not make this test.
    if (!p.sdkStarted()) {
        console.transcript().say("console: the SDK is not started");
        return;
    }
    auto* manager = Mivo::advertisement::AdvertManager::Instance();
    if (manager == nullptr) return;
    // Leaving CHANNEL out and giving it are different cases: without the word the channel in use
    // is asked for, while a given word may itself stand for an absent channel.
    const std::optional<std::string> channel =
        words > 2 ? placementWord(line[2]) : Mivo::MIVOManager::channel();
    runTask(console, manager->updateRemoteConfig(channel), "AdvertManager::updateRemoteConfig", timeout);
}

void download(Console& console, const ScriptLine& line) {
    const std::string usage = "download URL FILE [timeout=SECONDS]";
    std::size_t words = 0;
    const double timeout = takeTimeout(line, words, usage);
    // Counts the command, URL and FILE. The check is made on `words`, as line.size() would also
    // count the timeout.
    if (words != 3) throw CommandError("usage: " + usage);
    console.process();
    // FILE goes through resolvePath, as the certificate file does in server(); the URL is handed
    // over as typed.
    const std::string file = console.resolvePath(line[2].text).string();
    runTask(console, Mivo::MIVOUtil::netRequest(line[1].text, file), "MIVOUtil::netRequest", timeout);
}

}  // namespace

// refresh and download both end in runTask, which is why they share the timeout option described
// in the group text; server sends no request itself and has none.
void addRefreshCommands(CommandTable& table) {
    table.group("The configuration server (real HTTPS requests; frames run while they are under way, at most "
                "timeout=SECONDS of wall clock, default 30)");
    table.add({"server", {}, "server HOST[:PORT] [ca=FILE|ca=system]",
               "asks this server from now on (the setting server_host); ca= trusts the certificates in FILE "
               "instead of the system's (the setting ca_bundle)",
               server});
    table.add({"refresh", {"updateRemoteConfig"}, "refresh [global|ads [CHANNEL]] [timeout=SECONDS]",
               "runs MIVOManager::updateRemoteConfig (global, which then refreshes the ads) or "
               "AdvertManager::updateRemoteConfig for CHANNEL (default: the channel in use)",
               refresh});
    table.add({"download", {"netRequest"}, "download URL FILE [timeout=SECONDS]",
               "runs MIVOUtil::netRequest: fetches URL into FILE", download});
}

}  // namespace console
