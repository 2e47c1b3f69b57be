#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// One call a sandbox network received, as text: `name(arg, arg)`.
struct MIVO_EXPORT RecordedCall {
    std::string name;
    std::vector<std::string> args;
    std::string text() const;
    bool operator==(const RecordedCall& o) const { return std::tie(name, args) == std::tie(o.name, o.args); }
    bool operator!=(const RecordedCall& o) const { return !(*this == o); }
};

// One event a sandbox network raised: delivered to a listener or handler, or
// dropped (nobody to hear it, or its ad object was destroyed).
struct MIVO_EXPORT RecordedEvent {
    std::string text;
    bool delivered = true;
    std::thread::id thread;
};

// What a sandbox network received and raised, for tests and the QA console.
// Thread-safe: worker threads record while the main thread reads. The game's run keeps
// its networks for as long as it plays, so only the newest kKept calls and kKept events
// are kept.
class MIVO_EXPORT CallRecorder {
public:
    static constexpr std::size_t kKept = 10000;

    void call(std::string name, std::vector<std::string> args = {});
    void event(std::string text, bool delivered);

    std::vector<RecordedCall> calls() const;
    std::vector<std::string> callTexts() const;
    std::vector<RecordedEvent> events() const;
    // The texts of the delivered events, or of the dropped ones.
    std::vector<std::string> eventTexts(bool delivered = true) const;
    void clear();

    // A text argument as the records show it: JSON-quoted, or null when absent.
    static std::string quote(const std::optional<std::string>& text);

private:
    mutable std::mutex m_mutex;
    std::deque<RecordedCall> m_calls;
    std::deque<RecordedEvent> m_events;
};

}  // namespace Mivo::sandbox::adnetworks
