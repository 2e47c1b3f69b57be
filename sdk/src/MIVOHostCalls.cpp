/*
 * Turns each typed call into a static call by method name on the host class handle the caller
 * passes in. The arguments are packed in the order the host method takes them, so the order inside
 * the braces is part of the contract.
 */
#include "MIVOHostCalls.h"

namespace Mivo {

using platform::host::HostArg;
using platform::host::NullObject;

void MIVOHostCalls::reportEvent(platform::host::HostClass& host, const std::string& vendor,
                                const std::string& eventName, const std::string& eventParam) {
    // These three strings are plain references and so never absent; the optional wrapper gives
    // them the same argument form as the nullable strings of the other calls.
    host.callStatic(METHOD_REPORTEVENT, {NullObject{}, HostArg(std::optional<std::string>(vendor)),
                                         HostArg(std::optional<std::string>(eventName)),
                                         HostArg(std::optional<std::string>(eventParam))});
}

void MIVOHostCalls::setGBConfig(platform::host::HostClass& host, const std::optional<std::string>& config) {
    // NullObject fills an object parameter, whereas an absent config is a null string, so the two
    // are not interchangeable.
    host.callStatic(METHOD_SETGBCONFIG, {NullObject{}, HostArg(config)});
}

void MIVOHostCalls::shareString(platform::host::HostClass& host, const std::optional<std::string>& subject,
                                const std::optional<std::string>& body) {
    host.callStatic(METHOD_SHARESTRING, {NullObject{}, HostArg(subject), HostArg(body)});
}

void MIVOHostCalls::mailString(platform::host::HostClass& host, const std::optional<std::string>& address,
                               const std::optional<std::string>& subject, const std::optional<std::string>& body) {
    host.callStatic(METHOD_MAILSTRING, {NullObject{}, HostArg(address), HostArg(subject), HostArg(body)});
}

void MIVOHostCalls::setAppRunCount(platform::host::HostClass& host, int appRunCount) {
    // The cast pins the argument to 32 bits, the width of a Java int.
    host.callStatic(METHOD_SETAPPRUNCOUNT, {HostArg(static_cast<std::int32_t>(appRunCount))});
}

void MIVOHostCalls::Quit(platform::host::HostClass& host, const std::optional<std::string>& objectName) {
    host.callStatic(METHOD_QUIT, {HostArg(objectName)});
}

}  // namespace Mivo
