#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::platform {
class AppConfig;
}

namespace Mivo::platform::http {

// Header fields, in order: (name, value).
using Headers = std::vector<std::pair<std::string, std::string>>;

// What a finished request reports.
struct MIVO_EXPORT Response {
    // No answer came: nothing listening, the name not found, the certificate not
    // verified, a scheme that is not allowed, the transfer cut.
    bool networkError = false;
    // An answer came with a status of 400 or above.
    bool httpError = false;
    // The final status after redirects; 0 when no answer came.
    long status = 0;
    // Why it failed ("HTTP/1.1 404 Not Found", "SSL certificate problem: ..."); empty on success.
    std::string error;
    // The body's bytes as they arrived (also those of an error page); empty for a
    // download, whose body went to its file.
    std::string body;
    // The body's size in bytes (after decoding a compressed answer), also for a download.
    std::size_t bodyBytes = 0;
    // A download's file could not be written or put in place (the answer itself came);
    // empty otherwise.
    std::string fileError;
    // The final response's header fields as received (names in their own case), after
    // redirects; empty when no answer came.
    Headers headers;

    bool failed() const { return networkError || httpError; }
    // The value of the first header field of that name (compared without case), if any.
    std::optional<std::string> header(std::string_view name) const;
};

// One request in flight. The client completes it during a poll; until then it is not done.
class MIVO_EXPORT Request {
public:
    Request(std::string method, std::string url) : m_method(std::move(method)), m_url(std::move(url)) {}

    const std::string& method() const { return m_method; }
    const std::string& url() const { return m_url; }
    bool done() const { return m_done; }
    // Meaningful once done.
    const Response& response() const { return m_response; }

    // Called by a client when the transfer has ended, once.
    void complete(Response response) {
        m_response = std::move(response);
        m_done = true;
    }

private:
    std::string m_method;
    std::string m_url;
    bool m_done = false;
    Response m_response;
};

// The fields of an HTML form, in order.
using Form = std::vector<std::pair<std::string, std::string>>;

// The form as an application/x-www-form-urlencoded body: "name=value" joined by "&",
// the bytes of each (UTF-8) escaped as %XX except A-Z a-z 0-9 - . _ *, a blank as "+".
MIVO_EXPORT std::string encodeForm(const Form& form);

// Why a header field may not be sent (its name is not a token, its value holds a control
// character such as a line break, which would start a field of its own), or empty.
MIVO_EXPORT std::string headerFault(const std::string& name, const std::string& value);

// The platform's HTTP client. Requests proceed in the client's own network layer; the
// main loop polls it once per frame, which never blocks. Only http and https are
// spoken, certificates are always verified, and a redirect never leaves https.
class MIVO_EXPORT HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual std::shared_ptr<Request> get(const std::string& url) = 0;
    // A POST of the encoded form (content type application/x-www-form-urlencoded), with
    // these header fields besides ("If-None-Match"). A field whose name is not a token or
    // whose value holds a control character is refused: the request fails as a network
    // error at the next poll.
    virtual std::shared_ptr<Request> postForm(const std::string& url, const Form& form,
                                              const Headers& headers = {}) = 0;
    // A GET whose body is written to `file` + ".part" as it arrives, never held in
    // memory, and put in place of `file` once the whole answer has come without an
    // error and reached the disk. The part file is always made new, never through a
    // link. A failed download removes the part file and leaves `file` as it was.
    virtual std::shared_ptr<Request> download(const std::string& url, const std::filesystem::path& file) = 0;

    // Moves every request in flight on and completes those that have ended. Never blocks.
    virtual void poll() = 0;
    // Waits at most `timeout` for network activity, then polls. For tools and tests
    // that have no frame to wait for; never called from a frame.
    virtual void wait(std::chrono::milliseconds timeout) = 0;
    // Requests started and not yet completed.
    virtual std::size_t inFlight() const = 0;
};

struct MIVO_EXPORT ClientOptions {
    ClientOptions() = default;
    explicit ClientOptions(std::optional<std::string> bundle) : caBundle(std::move(bundle)) {}

    // A PEM file of the certificates to trust instead of the system's ("ca_bundle").
    std::optional<std::string> caBundle;
    // A connection (with its TLS handshake) not made within this ends the request
    // ("http_connect_timeout_ms").
    std::chrono::milliseconds connectTimeout{10'000};
    // No byte arriving or leaving for this long ends the request ("http_stall_timeout_ms").
    std::chrono::milliseconds stallTimeout{30'000};
    // Fewer than lowSpeedBytes coming or going (headers, body, form) in a stretch of
    // lowSpeedWindow ends the request: a server that drips a byte a second is given up
    // on ("http_low_speed_bytes", "http_low_speed_ms").
    std::size_t lowSpeedBytes = 1024;
    std::chrono::milliseconds lowSpeedWindow{30'000};
    // The whole of a GET or a form POST, from its start to its last byte
    // ("http_answer_timeout_ms"), and of a download ("http_download_timeout_ms").
    std::chrono::milliseconds answerTimeout{60'000};
    std::chrono::milliseconds downloadTimeout{30 * 60'000};
    // An answer whose body (decoded) would be larger ends as a network error, cut as it
    // arrives ("http_max_bytes"); an answer held in memory (a GET or a form POST: a
    // configuration) is also bounded by maxAnswerBytes ("http_max_answer_bytes").
    std::size_t maxBytes = 64 * 1024 * 1024;
    std::size_t maxAnswerBytes = 1024 * 1024;
    // Sent as the User-Agent header when not empty; the one who wires the client names
    // itself here ("http_user_agent").
    std::string userAgent;
    // The file that lists the part files of the downloads under way, so that the part
    // files a killed process left behind are removed by the next process's first
    // client; empty, none is kept.
    std::filesystem::path partFileList;
};

// The options the app's settings give (see docs/http.md); a setting that is missing
// keeps its default, and one that is not a positive number keeps it with a warning
// line. The part file list is "downloads.parts" in the data folder of the wired
// services, when there is one.
MIVO_EXPORT ClientOptions clientOptions(const AppConfig& config);

// The client on libcurl (platform_http_curl).
MIVO_EXPORT std::shared_ptr<HttpClient> makeCurlClient(ClientOptions options = {});

// Wires the app's client (null unwires it). Main thread, at start-up and at the end.
MIVO_EXPORT void wireHttpClient(std::shared_ptr<HttpClient> client);
// The wired client; null when none is.
MIVO_EXPORT std::shared_ptr<HttpClient> wiredHttpClient();
// The wired client, or with none wired the offline stand-in, whose every request
// fails at once (said once in the log).
MIVO_EXPORT HttpClient& httpClient();

}  // namespace Mivo::platform::http
