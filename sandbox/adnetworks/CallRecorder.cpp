/*
 * Keeps two bounded histories, calls received and events raised, behind one mutex. Readers get
 * copies, so they can walk a result while other threads go on recording.
 */
#include <mivo/sandbox/adnetworks/CallRecorder.h>

#include <nlohmann/json.hpp>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// Arguments are joined as they stand, so text has to be quoted beforehand: name "load" with args
// "\"a\"" and "3" gives load("a", 3).
std::string RecordedCall::text() const {
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        out += args[i];
    }
    return out + ")";
}

void CallRecorder::call(std::string name, std::vector<std::string> args) {
    std::lock_guard lock(m_mutex);
    // Dropping the oldest entry before adding keeps the size at kKept or below.
    if (m_calls.size() == kKept) m_calls.pop_front();
    m_calls.push_back({std::move(name), std::move(args)});
}

void CallRecorder::event(std::string text, bool delivered) {
    std::lock_guard lock(m_mutex);
    if (m_events.size() == kKept) m_events.pop_front();
    // The id is that of the recording thread, so event() has to be called on the thread whose
    // delivery it describes.
    m_events.push_back({std::move(text), delivered, std::this_thread::get_id()});
}

std::vector<RecordedCall> CallRecorder::calls() const {
    std::lock_guard lock(m_mutex);
    return {m_calls.begin(), m_calls.end()};
}

std::vector<std::string> CallRecorder::callTexts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_calls.size());
    for (const auto& c : m_calls) out.push_back(c.text());
    return out;
}

std::vector<RecordedEvent> CallRecorder::events() const {
    std::lock_guard lock(m_mutex);
    return {m_events.begin(), m_events.end()};
}

std::vector<std::string> CallRecorder::eventTexts(bool delivered) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& e : m_events)
        if (e.delivered == delivered) out.push_back(e.text);
    return out;
}

void CallRecorder::clear() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_events.clear();
}

std::string CallRecorder::quote(const std::optional<std::string>& text) {
    if (!text) return "null";
    // Invalid UTF-8 is replaced instead of making dump throw. The quotes also keep the text "null"
    // apart from an absent value.
    return nlohmann::json(*text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Mivo::sandbox::adnetworks
