/*
 * Keeps settings as text in one map, filled from a JSON object and then from single KEY=VALUE
 * assignments, where a later value replaces an earlier one. Numbers and booleans are turned into
 * text on loading, and limit() parses a number back out when it is asked for. assignKnown() also
 * accepts keys already in the map, so what it lets through depends on what was loaded before it.
 */
#include <mivo/platform/core/AppConfig.h>

#include <charconv>

#include <nlohmann/json.hpp>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform {

bool AppConfig::load(std::string_view jsonText, std::string* error) {
    // The false turns exceptions off: bad JSON comes back as a discarded value, which the next
    // check catches.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error != nullptr) *error = "app settings are not a JSON object";
        return false;
    }
    // Collected apart from m_values, so a bad entry halfway through leaves the settings untouched.
    std::map<std::string, std::string, std::less<>> read;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            read[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // dump() gives the JSON spelling: 5 becomes "5" and true becomes "true".
            read[key] = value.dump();
        } else {
            if (error != nullptr) *error = "app setting " + key + " is not a string, number or boolean";
            return false;
        }
    }
    // Merges over what is there: keys that the text does not name keep their values.
    for (auto& [k, v] : read) m_values[k] = std::move(v);
    return true;
}

bool AppConfig::assign(std::string_view assignment) {
    // Splits at the first "=", so "a=b=c" sets "a" to "b=c", and "a=" sets an empty value.
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    set(std::string(assignment.substr(0, eq)), std::string(assignment.substr(eq + 1)));
    return true;
}

bool AppConfig::isKnownKey(std::string_view key) {
    static const char* const kKeys[] = {
        "application_id", "version_name", "data_folder_name", "data_dir", "asset_dir", "system_language",
        "server_host", "ca_bundle", "feedback_address", "font_latin", "font_latin_bold", "font_cjk", "privacy_url",
        "localization_sdk_table", "localization_game_table", "sound_dir", "http_connect_timeout_ms",
        "http_stall_timeout_ms", "http_max_bytes", "http_user_agent", "config_max_bytes",
        "http_max_answer_bytes", "http_answer_timeout_ms", "http_download_timeout_ms", "http_low_speed_bytes",
        "http_low_speed_ms",
    };
    for (const char* k : kKeys) {
        if (key == k) return true;
    }
    return false;
}

bool AppConfig::assignKnown(std::string_view assignment, std::string* error) {
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        if (error != nullptr) *error = "takes KEY=VALUE";
        return false;
    }
    const std::string_view key = assignment.substr(0, eq);
    if (!isKnownKey(key) && !get(key)) {
        if (error != nullptr) *error = "no setting \"" + std::string(key) + "\" (docs/settings.md lists them)";
        return false;
    }
    return assign(assignment);
}

std::optional<std::string> AppConfig::get(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

// A setting stored as empty text counts as present and is returned as it is; limit() treats the
// same setting as missing.
std::string AppConfig::getOr(std::string_view key, std::string_view fallback) const {
    auto v = get(key);
    return v ? *v : std::string(fallback);
}

unsigned long long AppConfig::limit(std::string_view key, unsigned long long fallback,
                                    unsigned long long max) const {
    const std::optional<std::string> text = get(key);
    if (!text || text->empty()) return fallback;
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be used up, so "12ms" fails although 12 was read; a number too big for
    // the type fails through ec. The fallback itself is not held to max.
    if (ec == std::errc() && end == text->data() + text->size() && value >= 1 && value <= max) return value;
    log(LogLevel::Warning, "setting " + std::string(key) + "=" + *text + " is not a whole number from 1 to " +
                               std::to_string(max) + "; " + std::to_string(fallback) + " is used");
    return fallback;
}

}  // namespace Mivo::platform
