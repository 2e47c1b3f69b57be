/*
 * Bounds the size of configuration texts and fetches the stored and asset copies under that bound.
 * Both fetchers hand a byte count to fits, which compares it with maxBytes and logs a refusal, so
 * an oversized text comes back as absent. maxBytes keeps the last setting it parsed in statics
 * shared by its callers.
 */
#include "config/MIVOConfigText.h"

#include <limits>

#include <mivo/platform/core/Services.h>
#include <mivo/MIVOUtil.h>

namespace Mivo {

std::size_t MIVOConfigText::maxBytes() {
    // Read at every check; a value that is not a limit is said once, not at every check.
    static std::optional<std::string> lastText;
    static std::size_t lastValue = DEFAULT_MAX_BYTES;
    const std::optional<std::string> text = Mivo::platform::services().config.get("config_max_bytes");
    // lastText starts absent, so a setting that was never present skips this block and the default
    // of 1048576 stands.
    if (text != lastText) {
        lastValue = static_cast<std::size_t>(Mivo::platform::services().config.limit(
            "config_max_bytes", DEFAULT_MAX_BYTES, std::numeric_limits<std::size_t>::max()));
        lastText = text;
    }
    return lastValue;
}

bool MIVOConfigText::fits(std::size_t size, const std::string& tag, const std::string& what) {
    const std::size_t max = maxBytes();
    // The bound is inclusive: by default 1048576 bytes pass and 1048577 are refused.
    if (size <= max) return true;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, tag,
                      what + " refused: " + std::to_string(size) + " bytes, more than the limit of " +
                          std::to_string(max));
    return false;
}

std::optional<std::string> MIVOConfigText::stored(const std::string& key, const std::string& tag) {
    std::optional<std::string> text = MIVOUtil::getPreferenceString(key);
    if (text && !fits(text->size(), tag, "stored " + key)) return std::nullopt;
    return text;
}

std::optional<std::string> MIVOConfigText::asset(const std::string& filename, const std::string& tag) {
    const auto& assets = Mivo::platform::services().assets;
    if (assets && !assets->root().empty()) {
        // Known before reading: a huge file is never read into memory.
        if (const auto size = assets->size(filename); size && !fits(static_cast<std::size_t>(*size), tag, filename)) {
            return std::nullopt;
        }
    }
    std::string text = MIVOUtil::getStringFromStreamingAssets(filename);
    // Covers what could not be measured above: no assets service, an empty root or no size
    // reported.
    if (!fits(text.size(), tag, filename)) return std::nullopt;
    return text;
}

}  // namespace Mivo
