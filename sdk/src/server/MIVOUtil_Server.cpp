// MIVOUtil's calls for the publisher's server: the device form, which names the
// configuration's application id, and a download. They stand with the server's requests.
#include <mivo/MIVOUtil.h>

#include <mivo/platform/core/Services.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVONetRequest.h>

namespace Mivo {

Mivo::platform::http::Form MIVOUtil::getWebRequestParam(const std::optional<std::string>& channel) {
    const std::string did = DeviceID();
    // Only an absent value falls back to the app's own identifier; an empty one is sent empty.
    const std::string packageName =
        MIVOManager::getGBConfigString("base_application_id").value_or(Mivo::platform::services().device.applicationId);
    const std::string channelText = channel.value_or("");
    MIVOLog(LOG_TYPE_DEBUG, TAG,
            "getWebRequestParam did " + did + " package_name " + packageName + " channel " + channelText);
    return Mivo::platform::http::Form{{"did", did}, {"package_name", packageName}, {"channel", channelText}, {"os", "Android"}};
}

std::shared_ptr<MIVONetRequest> MIVOUtil::netRequest(const std::string& url, const std::string& filename) {
    return std::make_shared<MIVONetRequest>(url, filename);
}

}  // namespace Mivo
