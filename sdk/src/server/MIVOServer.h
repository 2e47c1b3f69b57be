#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/platform/http/HttpClient.h>

namespace Mivo {

// The publisher's configuration server and what both configuration refreshes do
// alike. Its host is the app setting "server_host" (a name, or name:port); only the
// scheme and the paths are fixed here. A static class.
class MIVOServer {
public:
    static inline const std::string PATH_GBCONFIG = "/appserver/index.php/GetGBConfig";
    static inline const std::string PATH_ADCONFIG = "/appserver/index.php/GetADConfig";

    // "https://" + host + path.
    static std::string url(const std::string& path);

    // Builds the device form of the channel, writes "updateRemoteConfig <url>" under
    // tag and posts the form to the path.
    static std::shared_ptr<Mivo::platform::http::Request> postDeviceForm(const std::string& path,
                                                                   const std::optional<std::string>& channel,
                                                                   const std::string& tag);

    enum class Answer {
        Failed,        // no answer, or an HTTP error status
        NoBody,        // an answer without a body text
        SameAsStored,  // exactly the copy stored under the key
        New,           // a body to take
    };
    // Sorts an ended configuration request against the copy stored under storedKey,
    // writing, under tag, the line of its outcome (a new body's with its secrets masked).
    static Answer classify(const Mivo::platform::http::Response& response, const std::string& storedKey,
                           const std::string& tag);
};

}  // namespace Mivo
