#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include <mivo/JsonField.h>
#include "manager/StateOwners.h"

namespace Mivo {

// Keeps the SDK's secrets (the TopOn app key) out of the log.
//
// The key is masked where it stands: after the first "|" of every "appid" text, in
// any text, whether it parses as JSON or not (a server answer cut short, an asset that
// is not valid JSON). Nothing else of a text is touched, so masking never rewrites
// unrelated characters. `MIVOUtil::MIVOLog` masks every line it writes this way.
//
// For the tools that show the calls a network received (a key handed over as a quoted
// argument), the keys of the configurations applied are also remembered, a bounded few,
// and `redact` masks a quoted text that is exactly one of them. A static class.
class MIVOSecrets {
public:
    static inline const std::string MASK = "****";
    // The most keys remembered; the oldest goes first.
    static constexpr std::size_t MAX_REMEMBERED = 16;

    // The text with the part after the first "|" of every "appid" value masked: a JSON
    // member `"appid": "id|KEY"` (also inside a quoted JSON text, with its quotes
    // escaped, and also when the text ends before the value does).
    static std::string maskAppIds(std::string_view text);
    // An app id text as a log line may show it: "id|****" (a text without "|" as it is).
    static std::string maskAppId(std::string_view appId);

    // Remembers the key part of each TopOn "appid" of a configuration.
    static void rememberFrom(const std::optional<std::string>& configText);
    static void rememberFrom(const Json& config);
    static void remember(const std::string& secret);

    // maskAppIds, and every quoted text ("...") that is exactly a remembered key masked.
    static std::string redact(const std::string& text);
    // A configuration text as a log line shows it: masked, and cut at LOG_CUT_BYTES
    // with its length ("... (52430038 bytes)").
    static std::string redactConfig(const std::optional<std::string>& configText);

    static constexpr std::size_t LOG_CUT_BYTES = 4096;

private:
    friend void testing::resetProcessState();
    friend void manager::release();  // shutdown
    static inline std::deque<std::string> m_secrets;
};

}  // namespace Mivo
