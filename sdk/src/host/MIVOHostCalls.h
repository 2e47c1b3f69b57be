#pragma once

#include <optional>
#include <string>

#include <mivo/platform/host/HostBridge.h>

namespace Mivo {

// The methods of the host SDK's Java class (com.quillo.tarvel.QLOInterfManager) and the
// argument list of each. Every host call of the SDK goes through here, on the handle
// of the class that makes it (MIVOManager::AJClass() or MIVOReport's own). An absent
// string goes over as a null java.lang.String; the leading null of four of them is
// the object the host method takes first. No result is read.
class MIVOHostCalls {
public:
    static inline const std::string METHOD_REPORTEVENT = "reportEvent";
    static inline const std::string METHOD_SETGBCONFIG = "setGBConfig";
    static inline const std::string METHOD_SHARESTRING = "shareString";
    static inline const std::string METHOD_MAILSTRING = "mailString";
    static inline const std::string METHOD_SETAPPRUNCOUNT = "setAppRunCount";
    static inline const std::string METHOD_QUIT = "Quit";

    // reportEvent(null, vendor, eventName, eventParam)
    static void reportEvent(Mivo::platform::host::HostClass& host, const std::string& vendor, const std::string& eventName,
                            const std::string& eventParam);
    // setGBConfig(null, config)
    static void setGBConfig(Mivo::platform::host::HostClass& host, const std::optional<std::string>& config);
    // shareString(null, subject, body)
    static void shareString(Mivo::platform::host::HostClass& host, const std::optional<std::string>& subject,
                            const std::optional<std::string>& body);
    // mailString(null, address, subject, body)
    static void mailString(Mivo::platform::host::HostClass& host, const std::optional<std::string>& address,
                           const std::optional<std::string>& subject, const std::optional<std::string>& body);
    // setAppRunCount(int)
    static void setAppRunCount(Mivo::platform::host::HostClass& host, int appRunCount);
    // Quit(objectName)
    static void Quit(Mivo::platform::host::HostClass& host, const std::optional<std::string>& objectName);
};

}  // namespace Mivo
