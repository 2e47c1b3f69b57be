#include "platform/http/HttpClient.h"

#include "platform/http/OfflineHttpClient.h"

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

namespace {
std::shared_ptr<HttpClient>& wired() {
    static std::shared_ptr<HttpClient> client;
    return client;
}
}  // namespace

void wireHttpClient(std::shared_ptr<HttpClient> client) { wired() = std::move(client); }

std::shared_ptr<HttpClient> wiredHttpClient() { return wired(); }

HttpClient& httpClient() {
    if (const auto& client = wired()) return *client;
    static OfflineHttpClient offline;
    return offline;
}

}  // namespace platform::http
