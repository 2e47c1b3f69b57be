/*
 * Stands in for the host by recording: `findClass` notes the name and returns a handle, and each
 * static call on a handle is appended to one list shared by the bridge and all its handles.
 */
#include <mivo/sandbox/host/CapturingHostBridge.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::host {

// Held by shared pointer, so a handle that outlives the bridge can still record its calls.
struct CapturingHostBridge::State {
    std::vector<HostCall> calls;
    std::vector<std::string> classesFound;
};

namespace {

class CapturedClass final : public HostClass {
public:
    CapturedClass(std::string name, std::shared_ptr<CapturingHostBridge::State> state)
        : m_name(std::move(name)), m_state(std::move(state)) {}
    const std::string& name() const override { return m_name; }
    void callStatic(const std::string& method, const std::vector<HostArg>& args) override {
        m_state->calls.push_back(HostCall{m_name, method, args});
    }

private:
    std::string m_name;
    std::shared_ptr<CapturingHostBridge::State> m_state;
};

}  // namespace

CapturingHostBridge::CapturingHostBridge() : m_state(std::make_shared<State>()) {}

// Any name is found, and the result is never null. Asking twice for one name makes two handles and
// two entries.
std::shared_ptr<HostClass> CapturingHostBridge::findClass(const std::string& fullName) {
    m_state->classesFound.push_back(fullName);
    return std::make_shared<CapturedClass>(fullName, m_state);
}

// Refers to the live list: later calls appear in it and `clear` empties it. Copy it to keep a
// snapshot.
const std::vector<HostCall>& CapturingHostBridge::calls() const { return m_state->calls; }

// Matches the exact method name across all classes and returns copies, which `clear` does not
// touch.
std::vector<HostCall> CapturingHostBridge::callsTo(const std::string& method) const {
    std::vector<HostCall> out;
    for (const HostCall& c : m_state->calls)
        if (c.method == method) out.push_back(c);
    return out;
}

const std::vector<std::string>& CapturingHostBridge::classesFound() const { return m_state->classesFound; }

// Handles given out earlier stay usable and record into the same, now empty, lists.
void CapturingHostBridge::clear() {
    m_state->calls.clear();
    m_state->classesFound.clear();
}

}  // namespace Mivo::sandbox::host
