#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/http/HttpClient.h>
#include <mivo/platform/ui/Text.h>

namespace Mivo {

class MIVONetRequest;

// The SDK's log, preferences, asset readers and device facts. A static class.
class MIVO_EXPORT MIVOUtil {
public:
    MIVOUtil() = default;

    static constexpr int LOG_TYPE_DEBUG = 1;
    static constexpr int LOG_TYPE_WARNING = 2;
    static constexpr int LOG_TYPE_ERROR = 3;
    static constexpr int LOG_TYPE_INFO = 5;

    static inline const std::string PREFERENCE_TAG_ADCONFIG = "adconfig";
    static inline const std::string PREFERENCE_TAG_GBCONFIG = "gbconfig";
    static inline const std::string PREFERENCE_TAG_LASTSHOWINDEX = "last_show_index_";
    static inline const std::string PREFERENCE_TAG_APPRUNCOUNT = "appruncount";

    // A map from UI text element to string id, in the order its entries were added.
    using TextIdMap = std::vector<std::pair<Mivo::platform::ui::Text*, std::string>>;

    // Writes "MIVOMSG " + tag + " " + msg: type 3 at error level, 2 at warning
    // level, anything else at information level.
    static void MIVOLog(int type, const std::string& tag, const std::string& msg);

    static bool isNullorEmptyString(const std::optional<std::string>& s);

    // Absent when the key is not stored.
    static std::optional<std::string> getPreferenceString(const std::string& tag);
    static void setPreferenceString(const std::string& tag, const std::string& value);
    // -1 when the key is not stored.
    static int getPreferenceInt(const std::string& tag);
    static void setPreferenceInt(const std::string& tag, int value);
    static void delPreference(const std::string& tag);

    // The stored run counter, with every negative value (and no value) reported as 0.
    static int AppRunCount();
    static void AppRunCount(int value);

    static std::string DeviceID();

    // A text resource compiled into the app, by path without extension; absent,
    // with an error line, when it is missing or empty.
    static std::optional<std::string> getStringFromAssets(const std::string& filename);
    // A file of the read-only asset folder, whole; empty when missing or unreadable.
    static std::string getStringFromStreamingAssets(const std::string& filename);

    // Sets each text element to the localised text of its id; an absent map does nothing.
    static void setString(const TextIdMap* stringList);

    // The device form that every configuration request carries, fields in this order:
    // "did", "package_name" (the configuration's "base_application_id", else the app's
    // own identifier), "channel", "os" ("Android"). Writes one line naming them.
    static Mivo::platform::http::Form getWebRequestParam(const std::optional<std::string>& channel);
    // What the SDK's requests name themselves with ("Mivo/2.0.0"): the User-Agent that
    // an app hands its HTTP client when it wires it.
    static std::string userAgent();
    // A step-wise task that downloads url into the file filename (see MIVONetRequest).
    static std::shared_ptr<MIVONetRequest> netRequest(const std::string& url, const std::string& filename);

private:
    static inline const std::string TAG = "MIVOUtil";
};

}  // namespace Mivo
