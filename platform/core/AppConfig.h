#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <mivo/Export.h>

namespace Mivo::platform {

// The app's own settings: fixed when the app is built (resources/app/settings.json),
// overridable at start (command-line --set key=value). Not the player's settings
// store: nothing here is written back.
//
// Keys in use are listed in docs/settings.md.
class MIVO_EXPORT AppConfig {
public:
    AppConfig() = default;
    // Reads a flat JSON object of strings, numbers and booleans. A text that is not
    // such an object is refused whole: false, `error` set, nothing changed.
    bool load(std::string_view jsonText, std::string* error = nullptr);
    // Applies "key=value"; false when there is no "=" or the key is empty.
    bool assign(std::string_view assignment);
    // Applies "key=value" for a key the app reads (isKnownKey, or one the built-in
    // settings hold); false, with `error`, for anything else, so a mistyped key on a
    // command line is never silently ignored.
    bool assignKnown(std::string_view assignment, std::string* error);
    // The keys the app reads, docs/settings.md lists them; a new setting is added to both.
    static bool isKnownKey(std::string_view key);

    void set(std::string key, std::string value) { m_values[std::move(key)] = std::move(value); }
    std::optional<std::string> get(std::string_view key) const;
    std::string getOr(std::string_view key, std::string_view fallback) const;
    // A limit (a size, a time, a count): a whole number from 1 to `max`. Missing or
    // empty, it is `fallback`; any other value keeps `fallback` too, and says so in one
    // warning line naming the setting and the value, so a mistyped limit is never
    // silently something else.
    unsigned long long limit(std::string_view key, unsigned long long fallback, unsigned long long max) const;
    const std::map<std::string, std::string, std::less<>>& values() const { return m_values; }

private:
    std::map<std::string, std::string, std::less<>> m_values;
};

}  // namespace Mivo::platform
