#include "platform/http/HttpClient.h"

#include "platform/core/Services.h"

namespace platform::http {

std::string encodeForm(const Form& form) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto append = [&out](std::string_view text) {
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
                b == '_' || b == '*') {
                out += c;
            } else if (b == ' ') {
                out += '+';
            } else {
                out += '%';
                out += kHex[b >> 4];
                out += kHex[b & 0x0F];
            }
        }
    };
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (i > 0) out += '&';
        append(form[i].first);
        out += '=';
        append(form[i].second);
    }
    return out;
}

HttpClient& httpClient() {
    Services& s = services();
    if (!s.http) s.http = makeCurlClient(ClientOptions{s.config.get("ca_bundle")});
    return *s.http;
}

}  // namespace platform::http
