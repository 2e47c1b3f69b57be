/*
 * Gathers secrets from a configuration and masks them in text. The rememberFrom overloads parse
 * the configuration and pass each key they find to remember, which keeps the shared list that
 * redact walks. A secret is masked only once it has been remembered, so redactConfig does both in
 * that order.
 */
#include <mivo/MIVOSecrets.h>

#include <algorithm>

namespace Mivo {

void MIVOSecrets::remember(const std::string& secret) {
    // An empty string matches at every position, so the loop in redact would insert masks without
    // end.
    if (secret.empty()) return;
    if (std::find(m_secrets.begin(), m_secrets.end(), secret) != m_secrets.end()) return;
    m_secrets.push_back(secret);
    // Longest first, so a secret that holds another is masked whole.
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void MIVOSecrets::rememberFrom(const Json& config) {
    if (!config.is_object()) return;
    auto list = config.find("vendorList");
    if (list == config.end() || !list->is_array()) return;
    for (const auto& entry : *list) {
        if (JsonField::text(entry, "name").valueOr("") != "TopOn") continue;
        const std::string appid = JsonField::text(entry, "appid").valueOr("");
        const auto bar = appid.find('|');
        if (bar == std::string::npos) continue;
        // The key is the second field; further fields are not read by anyone.
        const auto end = appid.find('|', bar + 1);
        // For "id|key|x", bar is 2 and end is 6, so three characters are taken: "key". Without a
        // second bar the rest is taken.
        remember(appid.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1));
    }
}

void MIVOSecrets::rememberFrom(const std::optional<std::string>& configText) {
    if (!configText || configText->empty()) return;
    // With exceptions off, malformed text yields a discarded value instead of throwing.
    const Json doc = Json::parse(*configText, nullptr, false);
    if (!doc.is_discarded()) rememberFrom(doc);
}

std::string MIVOSecrets::redact(const std::string& text) {
    std::string out = text;
    for (const auto& secret : m_secrets) {
        std::size_t pos = 0;
        while ((pos = out.find(secret, pos)) != std::string::npos) {
            out.replace(pos, secret.size(), MASK);
            // Resumes after the mask, so a secret that occurs within the mask cannot match again
            // forever.
            pos += MASK.size();
        }
    }
    return out;
}

std::string MIVOSecrets::redactConfig(const std::optional<std::string>& configText) {
    rememberFrom(configText);
    return redact(configText.value_or(""));
}

}  // namespace Mivo
