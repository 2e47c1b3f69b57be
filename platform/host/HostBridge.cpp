#include "platform/host/HostBridge.h"

#include <nlohmann/json.hpp>

namespace platform::host {

std::string methodSignature(const std::vector<HostArg>& args) {
    std::string sig = "(";
    for (const HostArg& a : args) {
        if (std::holds_alternative<NullObject>(a)) {
            sig += "Ljava/lang/Object;";
        } else if (std::holds_alternative<std::int32_t>(a)) {
            sig += "I";
        } else {
            sig += "Ljava/lang/String;";
        }
    }
    sig += ")V";
    return sig;
}

std::string describeArgs(const std::vector<HostArg>& args) {
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        const HostArg& a = args[i];
        if (const auto* n = std::get_if<std::int32_t>(&a)) {
            out += std::to_string(*n);
        } else if (const auto* s = std::get_if<std::optional<std::string>>(&a); s != nullptr && s->has_value()) {
            // Quoted and escaped, so that a line feed or a quote inside cannot fake a line.
            out += nlohmann::json(**s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else {
            out += "null";
        }
    }
    return out;
}

std::string describeCall(const HostCall& call) {
    return call.className + "." + call.method + "(" + describeArgs(call.args) + ")";
}

}  // namespace platform::host
