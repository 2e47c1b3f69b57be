#include "platform/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace platform::http {

namespace {

// libcurl asks for one global initialisation per process before any handle is made;
// the call is not safe to race with itself, hence the once-flag.
CURLcode initialiseCurlOnce() {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result;
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// The URL's scheme in lower case, or nothing when the URL does not begin with one
// (a letter, then letters, digits, "+", "-" or ".", then ":").
std::optional<std::string> schemeOf(std::string_view url) {
    if (url.empty() || !((url[0] >= 'a' && url[0] <= 'z') || (url[0] >= 'A' && url[0] <= 'Z'))) return std::nullopt;
    std::size_t end = 0;
    while (end < url.size() && isSchemeChar(url[end])) ++end;
    if (end == url.size() || url[end] != ':') return std::nullopt;
    std::string scheme(url.substr(0, end));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return scheme;
}

std::string trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

constexpr const char* kCancelled = "cancelled: the HTTP client was closed";

}  // namespace

// One request on its way: the easy handle and everything libcurl reads from or
// writes into while the transfer runs, so it all lives exactly as long as the handle.
struct CurlHttpClient::Transfer {
    std::shared_ptr<Request> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody;    // read in place by libcurl (CURLOPT_POSTFIELDS)
    std::string body;
    std::string statusLine;  // of the last response, after any redirects
    bool https = false;      // the first URL's scheme, which redirects must keep to
    char error[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        try {
            self->body.append(data, bytes);
        } catch (...) {
            return 0;  // libcurl ends the transfer with a write error; no exception crosses C code
        }
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        const std::string_view line(data, bytes);
        // Every response of a redirect chain (and any interim 100) starts with its status
        // line; the last one seen is the final response's.
        if (line.starts_with("HTTP/")) {
            try {
                self->statusLine = trimmed(line);
            } catch (...) {
                return 0;
            }
        }
        return bytes;
    }
};

struct CurlHttpClient::State {
    CURLM* multi = nullptr;
    std::string startError;  // why no transfer can be made, when the multi handle is missing
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Requests refused before reaching libcurl; they complete at the next poll, as every
    // other request does, so a caller never sees a request done the moment it was made.
    std::vector<std::pair<std::shared_ptr<Request>, Response>> refused;
};

CurlHttpClient::CurlHttpClient(ClientOptions options) : m_options(std::move(options)), m_state(std::make_unique<State>()) {
    const CURLcode init = initialiseCurlOnce();
    if (init != CURLE_OK) {
        m_state->startError = std::string("the network layer cannot start: ") + curl_easy_strerror(init);
    } else {
        m_state->multi = curl_multi_init();
        if (!m_state->multi) m_state->startError = "the network layer cannot start: no multi handle";
    }
    if (!m_state->startError.empty()) log(LogLevel::Error, "http: " + m_state->startError);
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [request, response] : m_state->refused) request->complete(std::move(response));
    for (auto& [easy, transfer] : m_state->transfers) {
        curl_multi_remove_handle(m_state->multi, easy);
        Response response;
        response.networkError = true;
        response.error = kCancelled;
        transfer->request->complete(std::move(response));
    }
    m_state->transfers.clear();
    if (m_state->multi) curl_multi_cleanup(m_state->multi);
}

std::shared_ptr<Request> CurlHttpClient::get(const std::string& url) { return start("GET", url, {}); }

std::shared_ptr<Request> CurlHttpClient::postForm(const std::string& url, const Form& form) {
    return start("POST", url, encodeForm(form));
}

std::shared_ptr<Request> CurlHttpClient::refuse(std::shared_ptr<Request> request, std::string error) {
    Response response;
    response.networkError = true;
    response.error = std::move(error);
    m_state->refused.emplace_back(request, std::move(response));
    return request;
}

std::shared_ptr<Request> CurlHttpClient::start(const std::string& method, const std::string& url,
                                               std::string postBody) {
    auto request = std::make_shared<Request>(method, url);
    // The scheme is checked here, not only by libcurl's protocol list: libcurl would
    // guess http for a URL without one.
    const std::optional<std::string> scheme = schemeOf(url);
    if (!scheme) return refuse(request, "the URL has no scheme; only http and https are allowed");
    if (*scheme != "http" && *scheme != "https") {
        return refuse(request, "the URL scheme \"" + *scheme + "\" is not allowed; only http and https are");
    }
    if (!m_state->multi) return refuse(request, m_state->startError);

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->postBody = std::move(postBody);
    transfer->https = *scheme == "https";
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return refuse(request, "the network layer cannot make a transfer");
    CURL* easy = transfer->easy;
    Transfer* t = transfer.get();

    CURLcode rc = CURLE_OK;
    const auto set = [&rc, easy](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(t));
    set(CURLOPT_ERRORBUFFER, t->error);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(t));
    set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(t));
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 10L);
    set(CURLOPT_REDIR_PROTOCOLS_STR, *scheme == "https" ? "https" : "http,https");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty setting names no file: the system's store, as when it is unset.
    if (m_options.caBundle && !m_options.caBundle->empty()) {
        set(CURLOPT_CAINFO, m_options.caBundle->c_str());
        // The bundle replaces the system's store: without this the built-in certificate
        // folder would still be trusted beside it.
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_ACCEPT_ENCODING, "");
    if (method == "POST") {
        t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
        // A form is small: no "Expect: 100-continue" round trip before sending it.
        if (t->headers) {
            curl_slist* more = curl_slist_append(t->headers, "Expect:");
            if (more) t->headers = more;
        }
        if (!t->headers) return refuse(request, "the network layer cannot make a transfer");
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
        set(CURLOPT_POSTFIELDS, t->postBody.data());
        set(CURLOPT_HTTPHEADER, t->headers);
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    if (rc != CURLE_OK) return refuse(request, std::string("the transfer cannot be set up: ") + curl_easy_strerror(rc));

    const CURLMcode added = curl_multi_add_handle(m_state->multi, easy);
    if (added != CURLM_OK) {
        return refuse(request, std::string("the transfer cannot start: ") + curl_multi_strerror(added));
    }
    m_state->transfers.emplace(easy, std::move(transfer));
    return request;
}

void CurlHttpClient::poll() {
    std::vector<std::pair<std::shared_ptr<Request>, Response>> refused;
    refused.swap(m_state->refused);
    for (auto& [request, response] : refused) request->complete(std::move(response));
    if (m_state->transfers.empty()) return;

    int running = 0;
    const CURLMcode performed = curl_multi_perform(m_state->multi, &running);
    if (performed != CURLM_OK) log(LogLevel::Error, std::string("http: ") + curl_multi_strerror(performed));
    collectFinished();
}

void CurlHttpClient::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_state->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;  // the message is gone once the handle is removed
        auto it = m_state->transfers.find(easy);
        if (it == m_state->transfers.end()) continue;
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        m_state->transfers.erase(it);
        curl_multi_remove_handle(m_state->multi, easy);

        Response response;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
        if (result != CURLE_OK) {
            // Whatever part of a body came before the failure is not an answer.
            response.networkError = true;
            response.error = trimmed(transfer->error);
            if (response.error.empty()) response.error = curl_easy_strerror(result);
            char* location = nullptr;
            if (result == CURLE_UNSUPPORTED_PROTOCOL && status >= 300 && status < 400 &&
                curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &location) == CURLE_OK && location) {
                // libcurl only says the protocol is not supported; say which redirect it was
                // (the URL it was about to follow is by then the effective one).
                response.error = std::string("redirect to ") + location + " refused: " +
                                 (transfer->https ? "a request made with https stays on https"
                                                  : "only http and https are allowed");
            }
        } else {
            response.body = std::move(transfer->body);
            if (status >= 400) {
                response.httpError = true;
                response.error = transfer->statusLine.empty() ? "HTTP status " + std::to_string(status)
                                                              : transfer->statusLine;
            }
        }
        transfer->request->complete(std::move(response));
    }
}

void CurlHttpClient::wait(std::chrono::milliseconds timeout) {
    poll();
    if (m_state->transfers.empty() || !m_state->refused.empty()) return;
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
    curl_multi_poll(m_state->multi, nullptr, 0, static_cast<int>(ms), nullptr);
    poll();
}

std::size_t CurlHttpClient::inFlight() const { return m_state->transfers.size() + m_state->refused.size(); }

std::shared_ptr<HttpClient> makeCurlClient(ClientOptions options) {
    return std::make_shared<CurlHttpClient>(std::move(options));
}

}  // namespace platform::http
