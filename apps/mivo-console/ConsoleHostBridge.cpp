/*
 * Wraps another host bridge so that static calls made through it are both carried out and
 * remembered. findClass puts a recording wrapper round the class the inner bridge finds; the
 * wrapper forwards a call, then passes its text fields to the transcript. The transcript is held
 * by reference and must outlive the bridge and the classes it hands out.
 */
#include "apps/mivo-console/ConsoleHostBridge.h"

#include <type_traits>
#include <variant>

namespace console {
namespace {

class RecordingClass final : public Mivo::platform::host::HostClass {
public:
    RecordingClass(std::shared_ptr<Mivo::platform::host::HostClass> inner, Transcript& transcript)
        : m_inner(std::move(inner)), m_transcript(transcript) {}

    const std::string& name() const override { return m_inner->name(); }

    void callStatic(const std::string& method, const std::vector<Mivo::platform::host::HostArg>& args) override {
        // Forwarded first: if the inner call throws, nothing is kept in the transcript.
        m_inner->callStatic(method, args);
        m_transcript.heardHost(ConsoleHostBridge::fieldsOf(method, args));
    }

private:
    std::shared_ptr<Mivo::platform::host::HostClass> m_inner;
    Transcript& m_transcript;
};

}  // namespace

ConsoleHostBridge::ConsoleHostBridge(std::shared_ptr<Mivo::platform::host::HostBridge> inner, Transcript& transcript)
    : m_inner(std::move(inner)), m_transcript(transcript) {}

std::shared_ptr<Mivo::platform::host::HostClass> ConsoleHostBridge::findClass(const std::string& fullName) {
    return std::make_shared<RecordingClass>(m_inner->findClass(fullName), m_transcript);
}

std::vector<std::string> ConsoleHostBridge::fieldsOf(const std::string& method,
                                                     const std::vector<Mivo::platform::host::HostArg>& args) {
    std::vector<std::string> fields{method};
    for (const auto& arg : args) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // A call of reportEvent with the null object, "a", an absent string and 3 gives
                // reportEvent, a, null, 3. An absent string and the text "null" therefore look
                // alike to a pattern.
                if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                    fields.push_back(value ? *value : "null");
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    fields.push_back(std::to_string(value));
                }
                // The null object (a Context on a phone) is the same in every call: left out.
            },
            arg);
    }
    return fields;
}

}  // namespace console
