/*
 * Holds the parts of HTTP that need no network: encoding forms, looking up and checking header
 * fields, turning the app's settings into `ClientOptions`, and keeping the one wired client. The
 * wired client lives in a single static that wireHttpClient() replaces and the two accessors read.
 * No lock guards it, so wiring must not overlap with reads from another thread. Code that asks
 * httpClient() gets a usable object either way, since an offline client answers while none is
 * wired.
 */
#include <mivo/platform/http/HttpClient.h>

#include <charconv>

#include <limits>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/http/OfflineHttpClient.h>

namespace Mivo::platform::http {

// Fields keep their order and duplicates, and an empty value still writes its "=". For example
// {"q", "a b&c"} gives "q=a+b%26c", so a "&" or "=" inside the data cannot be taken for a
// separator.
std::string encodeForm(const Form& form) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto append = [&out](std::string_view text) {
        for (const char c : text) {
            // Where char is signed, a UTF-8 byte above 0x7F would be negative and `b >> 4` would
            // index before kHex. As unsigned, 0xC3 gives 12 and 3, so "%C3".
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

// Folds ASCII letters only, so the result does not depend on the locale as std::tolower's does.
char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i])) return false;
    return true;
}

// A function-local static is built on first use, so it is ready even when called during static
// initialization.
std::shared_ptr<HttpClient>& wired() {
    static std::shared_ptr<HttpClient> client;
    return client;
}

}  // namespace

std::optional<std::string> Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

std::string headerFault(const std::string& name, const std::string& value) {
    static constexpr std::string_view kTokenMarks = "!#$%&'*+-.^_`|~";
    if (name.empty()) return "a header field without a name is not allowed";
    for (const char c : name) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && kTokenMarks.find(c) == std::string_view::npos)
            return "the header field name \"" + name + "\" is not allowed";
    }
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        // The unsigned byte lets values from 0x80 up, such as UTF-8 text, pass; as a negative char
        // they would count as below 0x20.
        if ((b < 0x20 && b != '\t') || b == 0x7F) return "the value of the header field " + name + " holds a control character";
    }
    return {};
}

ClientOptions clientOptions(const AppConfig& config) {
    ClientOptions options;
    options.caBundle = config.get("ca_bundle");
    constexpr unsigned long long kDay = 24ULL * 3600 * 1000;
    // The fallback is the option's current value, so the defaults stand only in `ClientOptions`.
    const auto ms = [&config](std::string_view key, std::chrono::milliseconds fallback) {
        return std::chrono::milliseconds(
            static_cast<long long>(config.limit(key, static_cast<unsigned long long>(fallback.count()), kDay)));
    };
    const auto bytes = [&config](std::string_view key, std::size_t fallback) {
        return static_cast<std::size_t>(config.limit(key, fallback, std::numeric_limits<std::size_t>::max() / 2));
    };
    options.connectTimeout = ms("http_connect_timeout_ms", options.connectTimeout);
    options.stallTimeout = ms("http_stall_timeout_ms", options.stallTimeout);
    options.lowSpeedWindow = ms("http_low_speed_ms", options.lowSpeedWindow);
    options.answerTimeout = ms("http_answer_timeout_ms", options.answerTimeout);
    options.downloadTimeout = ms("http_download_timeout_ms", options.downloadTimeout);
    options.lowSpeedBytes = bytes("http_low_speed_bytes", options.lowSpeedBytes);
    options.maxBytes = bytes("http_max_bytes", options.maxBytes);
    // Unset, an answer held in memory (a configuration) is cut at the configuration's own
    // bound, so that raising one raises the other. A faulty bound is named where the SDK
    // reads it; here it only keeps the default.
    std::size_t configBound = options.maxAnswerBytes;
    if (const auto text = config.get("config_max_bytes")) {
        std::size_t value = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        // The whole text must be a number: "2048" is taken, while "2k" (stops at the k), "0" and
        // an overflowing value keep the default.
        if (ec == std::errc() && end == text->data() + text->size() && value > 0) configBound = value;
    }
    options.maxAnswerBytes = bytes("http_max_answer_bytes", configBound);
    options.userAgent = config.getOr("http_user_agent", "");
    const auto& dataFolder = services().device.dataFolder;
    if (!dataFolder.empty()) options.partFileList = dataFolder / "downloads.parts";
    return options;
}

void wireHttpClient(std::shared_ptr<HttpClient> client) { wired() = std::move(client); }

std::shared_ptr<HttpClient> wiredHttpClient() { return wired(); }

// The reference does not keep the client alive; hold the pointer from wiredHttpClient() if the
// client may be rewired meanwhile.
HttpClient& httpClient() {
    if (const auto& client = wired()) return *client;
    static OfflineHttpClient offline;
    return offline;
}

}  // namespace Mivo::platform::http
