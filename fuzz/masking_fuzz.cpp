// Any text about to be logged, through MIVOSecrets: no key part of an "appid" value
// survives the mask, in a JSON text or in one held in a quoted JSON text; a text
// without an app id comes out as it went in.
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/JsonField.h>
#include "config/MIVOSecrets.h"

using Mivo::Json;
using Mivo::MIVOSecrets;

namespace {

// Every "appid" member of the document, at any depth, shows no more of its key than the mask.
bool keysMasked(const Json& value) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (key == "appid" && member.is_string()) {
                const std::string text = member.get<std::string>();
                const auto bar = text.find('|');
                if (bar != std::string::npos && bar + 1 < text.size() && text.substr(bar + 1) != MIVOSecrets::MASK) {
                    return false;
                }
            }
            if (!keysMasked(member)) return false;
        }
    } else if (value.is_array()) {
        for (const auto& element : value) {
            if (!keysMasked(element)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzzsupport::asText(data, size));
    const std::string masked = MIVOSecrets::maskAppIds(text);

    if (text.find("appid") == std::string::npos && text.find("\\u") == std::string::npos) {
        FUZZ_CHECK(masked == text);
    }
    FUZZ_CHECK(MIVOSecrets::maskAppIds(masked) == masked);
    const std::string shown = MIVOSecrets::redactConfig(text);
    FUZZ_CHECK(shown.size() <= MIVOSecrets::LOG_CUT_BYTES + 32 || shown.size() <= masked.size());

    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    const Json after = Json::parse(masked, nullptr, false);
    FUZZ_CHECK(!after.is_discarded());
    FUZZ_CHECK(keysMasked(after));

    // The same document held in a quoted text, as a stored copy is shown.
    const std::string quoted = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    const Json held = Json::parse(MIVOSecrets::maskAppIds(quoted), nullptr, false);
    FUZZ_CHECK(held.is_string());
    const Json inner = Json::parse(held.get<std::string>(), nullptr, false);
    FUZZ_CHECK(!inner.is_discarded());
    FUZZ_CHECK(keysMasked(inner));
    return 0;
}
