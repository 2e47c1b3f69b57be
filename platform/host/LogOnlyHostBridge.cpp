/*
 * Turns each host call into a log line and reaches no Java code. Its lookup checks nothing, so any
 * name yields an object, which keeps that name for the lines it logs.
 */
#include <mivo/platform/host/LogOnlyHostBridge.h>

#include <mivo/platform/core/Log.h>
#include <mivo/platform/host/Utf16.h>

namespace Mivo::platform::host {
namespace {

class LoggedClass final : public HostClass {
public:
    explicit LoggedClass(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const override { return m_name; }

    void callStatic(const std::string& method, const std::vector<HostArg>& args) override {
        // The arguments are copied into the call, so repairing the texts leaves the caller's
        // strings untouched.
        HostCall call{toValidUtf8(m_name), toValidUtf8(method), args};
        for (HostArg& a : call.args) {
            if (auto* s = std::get_if<std::optional<std::string>>(&a); s != nullptr && s->has_value())
                **s = toValidUtf8(**s);
        }
        log(LogLevel::Info, "host call " + describeCall(call));
    }

private:
    std::string m_name;
};

}  // namespace

std::shared_ptr<HostClass> LogOnlyHostBridge::findClass(const std::string& fullName) {
    return std::make_shared<LoggedClass>(fullName);
}

}  // namespace Mivo::platform::host
