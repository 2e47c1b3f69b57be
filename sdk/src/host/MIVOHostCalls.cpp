/*
 * Forwards each host operation as one static call by method name on the class handle the caller
 * supplies, keeping no state between calls. Arguments are matched by position, so the order in
 * each braced list is part of the contract with the Java side.
 */
#include "host/MIVOHostCalls.h"

namespace Mivo {

using Mivo::platform::host::HostArg;
using Mivo::platform::host::NullObject;

void MIVOHostCalls::reportEvent(Mivo::platform::host::HostClass& host, const std::string& vendor,
                                const std::string& eventName, const std::string& eventParam) {
    // These three are plain strings, so the optionals always hold a value: an empty eventParam
    // goes over as an empty string, not as null.
    host.callStatic(METHOD_REPORTEVENT, {NullObject{}, HostArg(std::optional<std::string>(vendor)),
                                         HostArg(std::optional<std::string>(eventName)),
                                         HostArg(std::optional<std::string>(eventParam))});
}

void MIVOHostCalls::setGBConfig(Mivo::platform::host::HostClass& host, const std::optional<std::string>& config) {
    host.callStatic(METHOD_SETGBCONFIG, {NullObject{}, HostArg(config)});
}

void MIVOHostCalls::shareString(Mivo::platform::host::HostClass& host, const std::optional<std::string>& subject,
                                const std::optional<std::string>& body) {
    host.callStatic(METHOD_SHARESTRING, {NullObject{}, HostArg(subject), HostArg(body)});
}

void MIVOHostCalls::mailString(Mivo::platform::host::HostClass& host, const std::optional<std::string>& address,
                               const std::optional<std::string>& subject, const std::optional<std::string>& body) {
    host.callStatic(METHOD_MAILSTRING, {NullObject{}, HostArg(address), HostArg(subject), HostArg(body)});
}

void MIVOHostCalls::setAppRunCount(Mivo::platform::host::HostClass& host, int appRunCount) {
    // A Java int is 32 bits on every platform, hence the fixed-width cast.
    host.callStatic(METHOD_SETAPPRUNCOUNT, {HostArg(static_cast<std::int32_t>(appRunCount))});
}

void MIVOHostCalls::Quit(Mivo::platform::host::HostClass& host, const std::optional<std::string>& objectName) {
    // The name comes first here; a leading null as in shareString would push it to second place.
    host.callStatic(METHOD_QUIT, {HostArg(objectName)});
}

}  // namespace Mivo
