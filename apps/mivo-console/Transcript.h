#pragma once

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mivo/platform/core/Log.h>

namespace console {

// A text as a script would write it as one word: as it stands, or in double quotes.
std::string scriptWord(const std::string& text);

// What the console heard, in the order it happened.
enum class EntryKind { Log, Host, Listener, Answer };

const char* entryKindName(EntryKind kind);

// One thing heard: a log line (one field, the line), a host call (the method, then
// its arguments as text, without the null object the SDK passes first), or a
// callback of the console's advertisement listener (its name, the placement, the
// ad type's text, and for onAdError the error), or one of the console's own answers
// (one field, the line as printed: "placement levelend_it: ...", "TopOn call ...").
struct Entry {
    EntryKind kind = EntryKind::Log;
    Mivo::platform::LogLevel level = Mivo::platform::LogLevel::Info;
    std::vector<std::string> fields;
};

// What an expectation looks for: a kind, for log lines maybe a level, and one
// pattern (see globMatch) per leading field. An entry with more fields than
// patterns matches on the ones given.
struct Query {
    EntryKind kind = EntryKind::Log;
    std::optional<Mivo::platform::LogLevel> level;
    std::vector<std::string> patterns;

    bool matches(const Entry& entry) const;
    // As a script would write it: log error "MIVOMSG ...".
    std::string describe() const;
};

// Prints everything the console says and hears to its output, one line each, as
// it happens, and keeps what it heard for the expectations. Every printed and kept
// text has the SDK's secrets masked first (MIVOSecrets::redact). Lines can come
// from any thread.
class Transcript {
public:
    explicit Transcript(std::FILE* out) : m_out(out) {}

    // The console's own notes: printed, not kept.
    void say(std::string_view text);
    // An answer of the console to a question (placements, sandbox calls, permissions,
    // preferences, ...): printed as it stands and kept, so expectations can match it.
    void answer(std::string_view text);
    // A log line: printed as "info: ..." (the level first) and kept.
    void heardLog(Mivo::platform::LogLevel level, std::string_view line);
    // A host call, kept only: the host's recorder prints it as a log line.
    void heardHost(std::vector<std::string> fields);
    // A listener callback: printed as "listener: ..." and kept.
    void heardListener(std::vector<std::string> fields);

    std::size_t size() const;
    Entry at(std::size_t index) const;
    // The first entry in [from, size) that matches.
    std::optional<std::size_t> find(const Query& query, std::size_t from) const;
    std::size_t count(const Query& query, std::size_t from) const;

private:
    void print(const std::string& line);

    std::FILE* m_out;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// The platform log's sink while the console runs: every line goes to the transcript.
class TranscriptLogSink final : public Mivo::platform::LogSink {
public:
    explicit TranscriptLogSink(Transcript& transcript) : m_transcript(transcript) {}
    void write(Mivo::platform::LogLevel level, std::string_view line) override { m_transcript.heardLog(level, line); }

private:
    Transcript& m_transcript;
};

}  // namespace console
