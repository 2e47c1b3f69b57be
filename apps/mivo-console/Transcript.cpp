/*
 * Builds the record of a console run and answers searches over it. Incoming text is redacted
 * first, then printed, appended to the entry list, or both, depending on the call that brought it.
 * One mutex covers the output and the list, so printed lines don't interleave and kept entries
 * follow the order of arrival. Searches walk that list from an index the caller gives and leave
 * each comparison to the query, which ties a glob pattern to each leading field.
 */
#include "apps/mivo-console/Transcript.h"

#include "apps/mivo-console/Glob.h"
#include "config/MIVOSecrets.h"

namespace console {
// Blanks, quotes, backslashes or an empty text force the quoted form, in which only double quotes
// and backslashes are escaped: say "hi" becomes "say \"hi\"".
std::string scriptWord(const std::string& text) {
    bool plain = !text.empty();
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\\') plain = false;
    }
    if (plain) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

namespace {

std::string joinFields(const std::vector<std::string>& fields) {
    std::string out;
    for (const auto& f : fields) {
        // An empty field still comes back as two quote characters, so out is empty only before the
        // first field and no separator gets lost.
        if (!out.empty()) out.push_back(' ');
        out += scriptWord(f);
    }
    return out;
}

}  // namespace

const char* entryKindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::Log: return "log";
        case EntryKind::Host: return "host";
        case EntryKind::Listener: return "listener";
        case EntryKind::Answer: return "answer";
    }
    return "log";
}

bool Query::matches(const Entry& entry) const {
    if (entry.kind != kind) return false;
    if (level && entry.level != *level) return false;
    if (entry.fields.size() < patterns.size()) return false;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (!globMatch(patterns[i], entry.fields[i])) return false;
    }
    return true;
}

std::string Query::describe() const {
    std::string out = entryKindName(kind);
    if (level) out += std::string(" ") + Mivo::platform::logLevelName(*level);
    if (!patterns.empty()) out += " " + joinFields(patterns);
    return out;
}

// Callers hold m_mutex. The newline joins the text before the single write, and the flush shows
// the line at once.
void Transcript::print(const std::string& line) {
    std::string text = line;
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fflush(m_out);
}

void Transcript::say(std::string_view text) {
    const std::string line = Mivo::MIVOSecrets::redact(std::string(text));
    std::lock_guard lock(m_mutex);
    print(line);
}

void Transcript::answer(std::string_view text) {
    // An answer of several lines is kept line by line, as printed.
    std::string rest = Mivo::MIVOSecrets::redact(std::string(text));
    std::lock_guard lock(m_mutex);
    print(rest);
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = rest.find('\n', start);
        // On the last line nl is npos, and substr cuts the oversized length to what remains.
        // "a\nb" gives the entries "a" and "b"; an empty text gives one empty entry.
        m_entries.push_back(Entry{EntryKind::Answer, Mivo::platform::LogLevel::Info, {rest.substr(start, nl - start)}});
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

void Transcript::heardLog(Mivo::platform::LogLevel level, std::string_view line) {
    Entry entry{EntryKind::Log, level, {Mivo::MIVOSecrets::redact(std::string(line))}};
    std::lock_guard lock(m_mutex);
    print(std::string(Mivo::platform::logLevelName(level)) + ": " + entry.fields[0]);
    m_entries.push_back(std::move(entry));
}

void Transcript::heardHost(std::vector<std::string> fields) {
    for (auto& f : fields) f = Mivo::MIVOSecrets::redact(f);
    std::lock_guard lock(m_mutex);
    m_entries.push_back(Entry{EntryKind::Host, Mivo::platform::LogLevel::Info, std::move(fields)});
}

void Transcript::heardListener(std::vector<std::string> fields) {
    for (auto& f : fields) f = Mivo::MIVOSecrets::redact(f);
    std::lock_guard lock(m_mutex);
    // Printing comes before the move below, which empties fields.
    print("listener: " + joinFields(fields));
    m_entries.push_back(Entry{EntryKind::Listener, Mivo::platform::LogLevel::Info, std::move(fields)});
}

std::size_t Transcript::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

// Returns a copy, since a reference could dangle once another thread appends; an index past the
// end throws std::out_of_range.
Entry Transcript::at(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    return m_entries.at(index);
}

std::optional<std::size_t> Transcript::find(const Query& query, std::size_t from) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = from; i < m_entries.size(); ++i) {
        if (query.matches(m_entries[i])) return i;
    }
    return std::nullopt;
}

std::size_t Transcript::count(const Query& query, std::size_t from) const {
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (std::size_t i = from; i < m_entries.size(); ++i) {
        if (query.matches(m_entries[i])) ++n;
    }
    return n;
}

}  // namespace console
