/*
 * Forwards logging, stored settings, the device id and asset reads to the platform, so the rest of
 * the SDK need not reach for those services itself. Nothing is cached here: a call asks services()
 * at the time it runs, so a service wired later is the one used. Absent values are turned into a
 * fallback in some calls and passed on as nullopt in others, so callers must know which they get.
 */
#include <mivo/MIVOUtil.h>

#include <mivo/platform/core/Services.h>
#include "config/MIVOSecrets.h"
#include <mivo/Version.h>

namespace Mivo {

void MIVOUtil::MIVOLog(int type, const std::string& tag, const std::string& msg) {
    std::string line;
    line.reserve(8 + tag.size() + 1 + msg.size());
    // No app key reaches the log, whatever the message holds.
    line.append("MIVOMSG ").append(tag).append(" ").append(MIVOSecrets::maskAppIds(msg));
    // A type other than error or warning, debug included, goes out as Info.
    Mivo::platform::LogLevel level = Mivo::platform::LogLevel::Info;
    if (type == LOG_TYPE_ERROR) {
        level = Mivo::platform::LogLevel::Error;
    } else if (type == LOG_TYPE_WARNING) {
        level = Mivo::platform::LogLevel::Warning;
    }
    Mivo::platform::log(level, line);
}

bool MIVOUtil::isNullorEmptyString(const std::optional<std::string>& s) { return !s.has_value() || s->empty(); }

std::optional<std::string> MIVOUtil::getPreferenceString(const std::string& tag) {
    return Mivo::platform::services().settings->getString(tag);
}

void MIVOUtil::setPreferenceString(const std::string& tag, const std::string& value) {
    Mivo::platform::services().settings->setString(tag, value);
}

int MIVOUtil::getPreferenceInt(const std::string& tag) {
    // -1 stands for a missing setting, so a stored -1 cannot be told from none.
    return Mivo::platform::services().settings->getInt(tag).value_or(-1);
}

void MIVOUtil::setPreferenceInt(const std::string& tag, int value) {
    Mivo::platform::services().settings->setInt(tag, value);
}

void MIVOUtil::delPreference(const std::string& tag) { Mivo::platform::services().settings->remove(tag); }

int MIVOUtil::AppRunCount() {
    const int stored = getPreferenceInt(PREFERENCE_TAG_APPRUNCOUNT);
    // A first run has no count and reads as -1; it is reported as 0.
    return stored < 0 ? 0 : stored;
}

void MIVOUtil::AppRunCount(int value) { setPreferenceInt(PREFERENCE_TAG_APPRUNCOUNT, value); }

std::string MIVOUtil::DeviceID() { return Mivo::platform::services().device.deviceId; }

std::optional<std::string> MIVOUtil::getStringFromAssets(const std::string& filename) {
    std::optional<std::string> text = Mivo::platform::services().resources->load(filename);
    if (isNullorEmptyString(text)) {
        MIVOLog(LOG_TYPE_ERROR, TAG, "Read Local Config file failed, confirm Resources/" + filename + ".* is exist.");
        return std::nullopt;
    }
    return text;
}

std::string MIVOUtil::getStringFromStreamingAssets(const std::string& filename) {
    const auto& assets = *Mivo::platform::services().assets;
    // No asset folder, a missing file and an empty file give the same empty text.
    if (assets.root().empty()) return {};
    return assets.read(filename).value_or(std::string());
}

std::string MIVOUtil::userAgent() { return std::string("Mivo/") + MIVO_VERSION_STRING; }

}  // namespace Mivo
