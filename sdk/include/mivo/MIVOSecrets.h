#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mivo/JsonField.h>

namespace Mivo {

namespace testing {
void resetProcessState();
}

// Keeps the SDK's secrets (the TopOn app key) out of the log. Every line that can
// carry a configuration or an app key goes through `redact`: the start-up lines of the
// ad networks, the configuration texts read at start-up and taken from the server.
// A static class.
class MIVOSecrets {
public:
    static inline const std::string MASK = "****";

    // Remembers the secrets a configuration holds (the key part of each TopOn
    // "appid", after its "|"). Absent, empty or non-JSON texts hold none.
    static void rememberFrom(const std::optional<std::string>& configText);
    static void rememberFrom(const Json& config);
    static void remember(const std::string& secret);

    // The text with every remembered secret replaced by the mask; a configuration text
    // given here has its own secrets remembered first.
    static std::string redact(const std::string& text);
    static std::string redactConfig(const std::optional<std::string>& configText);

private:
    friend void testing::resetProcessState();
    static inline std::vector<std::string> m_secrets;
};

}  // namespace Mivo
