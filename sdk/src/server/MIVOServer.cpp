#include "server/MIVOServer.h"

#include "config/MIVOConfigText.h"
#include <mivo/platform/core/Services.h>
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {

std::string MIVOServer::url(const std::string& path) {
    return "https://" + Mivo::platform::services().config.getOr("server_host", "") + path;
}

std::shared_ptr<Mivo::platform::http::Request> MIVOServer::postDeviceForm(const std::string& path,
                                                                    const std::optional<std::string>& channel,
                                                                    const std::string& tag) {
    const Mivo::platform::http::Form form = MIVOUtil::getWebRequestParam(channel);
    const std::string target = url(path);
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, tag, "updateRemoteConfig " + target);
    return Mivo::platform::http::httpClient().postForm(target, form);
}

MIVOServer::Answer MIVOServer::classify(const Mivo::platform::http::Response& response, const std::string& storedKey,
                                        const std::string& tag) {
    if (response.failed()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, tag, "get remote config netRequest error " + response.error);
        return Answer::Failed;
    }
    // An empty body holds no configuration: storing it would put nothing in place of a
    // good copy, so it counts as no body at all.
    if (response.body.empty()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, tag, "get remote config error");
        return Answer::NoBody;
    }
    // Over the size bound: refused before anything else looks at it, never stored.
    if (!MIVOConfigText::fits(response.body.size(), tag, "get remote config")) return Answer::Failed;
    const std::optional<std::string> stored = MIVOUtil::getPreferenceString(storedKey);
    if (stored && *stored == response.body) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, tag, "get remote config same with local");
        return Answer::SameAsStored;
    }
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, tag, "get remote config " + MIVOSecrets::redactConfig(response.body));
    return Answer::New;
}

}  // namespace Mivo
