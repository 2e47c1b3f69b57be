/*
 * Takes log lines in at log() and passes them to the wired sink, and implements the sinks for
 * stderr, memory and fan-out. log() shortens an overlong line before a sink sees it, then asks
 * services() for the sink. The stderr and memory sinks each guard themselves with a mutex; the
 * fan-out has none and relies on the sinks it calls.
 */
#include <mivo/platform/core/Log.h>

#include <algorithm>
#include <cstdio>

#include <mivo/platform/core/Services.h>

namespace Mivo::platform {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

void StderrLogSink::write(LogLevel level, std::string_view line) {
    std::string text;
    // The longest prefix, "warning: ", takes 9 bytes and the line feed 1.
    text.reserve(line.size() + 10);
    text.append(logLevelName(level)).append(": ").append(line).push_back('\n');
    // The text is built before the lock, and one fwrite under it keeps lines from different
    // threads from mixing.
    std::lock_guard lock(m_mutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void CaptureLogSink::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({level, std::string(line)});
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<CaptureLogSink::Entry> CaptureLogSink::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> CaptureLogSink::lines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const auto& e : m_entries) out.push_back(e.line);
    return out;
}

// Takes no lock itself, because count locks the same non-recursive mutex.
bool CaptureLogSink::contains(std::string_view line) const { return count(line) > 0; }

bool CaptureLogSink::contains(LogLevel level, std::string_view line) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.level == level && e.line == line; });
}

bool CaptureLogSink::containsFragment(std::string_view fragment) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.line.find(fragment) != std::string::npos;
    });
}

std::size_t CaptureLogSink::count(std::string_view line) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(
        m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.line == line; }));
}

void CaptureLogSink::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

TeeLogSink::TeeLogSink(std::vector<std::shared_ptr<LogSink>> sinks) : m_sinks(std::move(sinks)) {}

void TeeLogSink::write(LogLevel level, std::string_view line) {
    for (auto& sink : m_sinks) {
        if (sink) sink->write(level, line);
    }
}

void log(LogLevel level, std::string_view line) {
    // A text of any size may end up in a line (an answer, a table's cell); the log
    // shows its start and how long it was, so one line never floods it.
    std::string cut;
    if (line.size() > kMaxLogLineBytes) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to where
        // one starts. If a three-byte character begins at 16383, the cut moves from 16384 to 16383
        // and drops it whole.
        std::size_t at = kMaxLogLineBytes;
        while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) --at;
        cut.reserve(at + 32);
        cut.append(line.substr(0, at)).append("... (").append(std::to_string(line.size())).append(" bytes)");
        // The line now views cut, which is declared outside this block so that it lives through
        // the sink's write.
        line = cut;
    }
    LogSink* sink = services().log.get();
    if (sink != nullptr) {
        sink->write(level, line);
        return;
    }
    static StderrLogSink fallback;
    fallback.write(level, line);
}

}  // namespace Mivo::platform
