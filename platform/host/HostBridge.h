#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::platform::host {

// A null object reference where the host method takes an object (a Context on a phone).
struct MIVO_EXPORT NullObject {
    bool operator==(const NullObject&) const { return true; }
    bool operator!=(const NullObject& o) const { return !(*this == o); }
};

// One argument of a host call: a null object, a string (absent is passed as a null
// java.lang.String), or a 32-bit integer.
using HostArg = std::variant<NullObject, std::optional<std::string>, std::int32_t>;

// One static call as the host receives it.
struct MIVO_EXPORT HostCall {
    std::string className;  // full Java name, "com.example.Host"
    std::string method;
    std::vector<HostArg> args;
    bool operator==(const HostCall& o) const { return std::tie(className, method, args) == std::tie(o.className, o.method, o.args); }
    bool operator!=(const HostCall& o) const { return !(*this == o); }
};

// A host class found by its full name. Kept by its user for the life of the process.
class MIVO_EXPORT HostClass {
public:
    virtual ~HostClass() = default;
    virtual const std::string& name() const = 0;
    // Calls the static void method that takes these kinds of arguments, in this order,
    // and returns once the host method has returned; no result is read. Never throws:
    // a missing class or method, or a host method that fails, writes an error line.
    virtual void callStatic(const std::string& method, const std::vector<HostArg>& args) = 0;
};

// The bridge to the host's classes: JNI on a phone, a recorder on the desktop.
class MIVO_EXPORT HostBridge {
public:
    virtual ~HostBridge() = default;
    // Never null. A class the host lacks gives a handle whose calls write error lines.
    virtual std::shared_ptr<HostClass> findClass(const std::string& fullName) = 0;
};

// The JNI signature of a static void method taking `args`, for example
// "(Ljava/lang/Object;Ljava/lang/String;I)V".
MIVO_EXPORT std::string methodSignature(const std::vector<HostArg>& args);

// Appends `text` as a JSON string: quoted, with quote, backslash and control characters
// escaped, everything else (UTF-8 included) as it stands.
MIVO_EXPORT void appendJsonString(std::string& out, std::string_view text);

// The most bytes of one text argument a log line shows.
inline constexpr std::size_t kLoggedArgBytes = 4096;

// The arguments of a call for a log line: null, 42, "text" (quoted and escaped as JSON).
// A text longer than kLoggedArgBytes shows its first kLoggedArgBytes bytes (to a
// character's start) and its length: "{\"channel\"..."... (1048576 bytes). The host
// itself gets the whole text.
MIVO_EXPORT std::string describeArgs(const std::vector<HostArg>& args);

// "com.example.Host.method(null, \"a\", 3)"
MIVO_EXPORT std::string describeCall(const HostCall& call);

}  // namespace Mivo::platform::host
