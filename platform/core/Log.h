#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::platform {

// The three levels of the platform log (logcat on a phone, stderr here).
enum class LogLevel { Info, Warning, Error };

MIVO_EXPORT const char* logLevelName(LogLevel level);

// Receives every platform log line. Lines may arrive from any thread.
class MIVO_EXPORT LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// The desktop sink: one line per call on stderr, prefixed with the level.
class MIVO_EXPORT StderrLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;

private:
    std::mutex m_mutex;
};

// Keeps every line in memory, for tests and tools that read the log back.
class MIVO_EXPORT CaptureLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string line;
        bool operator==(const Entry& o) const { return std::tie(level, line) == std::tie(o.level, o.line); }
        bool operator!=(const Entry& o) const { return !(*this == o); }
    };

    void write(LogLevel level, std::string_view line) override;

    std::vector<Entry> entries() const;
    std::vector<std::string> lines() const;
    // True when some line equals `line` exactly (and has `level`, when given).
    bool contains(std::string_view line) const;
    bool contains(LogLevel level, std::string_view line) const;
    // True when some line contains `fragment` anywhere.
    bool containsFragment(std::string_view fragment) const;
    std::size_t count(std::string_view line) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// Sends each line to several sinks, in order.
class MIVO_EXPORT TeeLogSink final : public LogSink {
public:
    explicit TeeLogSink(std::vector<std::shared_ptr<LogSink>> sinks);
    void write(LogLevel level, std::string_view line) override;

private:
    std::vector<std::shared_ptr<LogSink>> m_sinks;
};

// The longest line the log writes. A longer one is cut to its first kMaxLogLineBytes
// bytes (to a character's start) and ends in its length: "... (1048576 bytes)".
inline constexpr std::size_t kMaxLogLineBytes = 16384;

// Writes one line to the wired sink (stderr when nothing is wired yet).
MIVO_EXPORT void log(LogLevel level, std::string_view line);

}  // namespace Mivo::platform
