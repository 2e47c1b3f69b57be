#include <mivo/platform/http/CurlHttpClient.h>

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform::http {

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

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// The value of a header line when it is the named header (`name` in lower case), trimmed.
std::optional<std::string> headerValue(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':' || lowered(line.substr(0, name.size())) != name) {
        return std::nullopt;
    }
    return trimmed(line.substr(name.size() + 1));
}

// The comma-separated codings of a header value, lower case, empty ones left out.
std::vector<std::string> codingsOf(std::string_view value) {
    std::vector<std::string> out;
    while (!value.empty()) {
        const std::size_t comma = std::min(value.find(','), value.size());
        std::string coding = lowered(trimmed(value.substr(0, comma)));
        if (!coding.empty()) out.push_back(std::move(coding));
        value.remove_prefix(std::min(comma + 1, value.size()));
    }
    return out;
}

constexpr const char* kCancelled = "cancelled: the HTTP client was closed";

// What one poll takes of each answer's body. Reading (and decoding: a small compressed
// answer can stand for a huge one) stops there until the next poll, so no frame waits
// on a large or compressed answer; 1 MiB a frame is 60 MiB a second.
constexpr std::size_t kPollBudget = 1024 * 1024;
// libcurl's receive buffer: what one read can bring, which a compressed answer decodes
// whole before a pause takes hold (at most about a thousand times as much, into a buffer
// libcurl grows piece by piece: 4 KiB reads made polls of 30 to 50 ms on gzip).
constexpr long kReceiveBuffer = 1024;

using SteadyClock = std::chrono::steady_clock;

// The encodings offered, and the only ones taken. One read of either decodes to at most
// about a thousand times its size; brotli and zstd, or a coding stacked on another, can
// stand for far more, which libcurl would hold whole while a transfer is paused.
constexpr const char* kAcceptedEncodings = "gzip, deflate";

bool isAcceptedCoding(const std::string& coding) {
    return coding == "gzip" || coding == "x-gzip" || coding == "deflate" || coding == "identity";
}

std::string errnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A download's part file, made new: never opened through a link, never one that is there
// already. One that is there was left by a process that was killed mid-download (or
// planted); it is removed, not followed (unlink takes the link itself), and made anew.
int createPartFile(const std::filesystem::path& part) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(part.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(part.c_str()) == 0) fd = ::open(part.c_str(), kFlags, 0644);
    return fd;
}

// The part files of the downloads under way in this process, listed in a file (one path
// a line) so that those a kill leaves behind can be found by the next process, wherever
// they are. The list is cleared whenever no download is under way; the first client of
// a process that is given the list removes what it names.
class PartFileList {
public:
    static PartFileList& instance() {
        static PartFileList list;
        return list;
    }

    // Once a process: removes the part files the list names (only files whose name ends
    // in ".part", and never what a link points to), then clears the list.
    void sweepOnce(const std::filesystem::path& list) {
        std::lock_guard lock(m_mutex);
        if (!m_swept.insert(list).second) return;
        std::ifstream in(list, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            struct stat st {};
            if (!line.ends_with(".part") || ::lstat(line.c_str(), &st) != 0) continue;
            if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
                ::unlink(line.c_str());
                log(LogLevel::Info, "http: removed " + line + ", left by a download that did not end");
            }
        }
        in.close();
        clear(list);
    }

    // A part file was made (when the list cannot be written, the file is still made).
    void add(const std::filesystem::path& list, const std::filesystem::path& part) {
        std::lock_guard lock(m_mutex);
        ++m_live[list];
        std::error_code ec;
        const std::string line = std::filesystem::absolute(part, ec).string() + "\n";
        if (ec || line.find('\n') != line.size() - 1) return;
        const int fd = ::open(list.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return;
        (void)writeAll(fd, line.data(), line.size());
        ::close(fd);
    }

    // A part file is gone (renamed into place or removed).
    void remove(const std::filesystem::path& list) {
        std::lock_guard lock(m_mutex);
        auto it = m_live.find(list);
        if (it == m_live.end() || --it->second > 0) return;
        m_live.erase(it);
        clear(list);
    }

private:
    static void clear(const std::filesystem::path& list) {
        const int fd = ::open(list.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }

    std::mutex m_mutex;
    std::set<std::filesystem::path> m_swept;
    std::map<std::filesystem::path, std::size_t> m_live;
};

// Puts a finished download's part file in place, durably; or removes it. Runs on a
// thread of its own: syncing tens of megabytes must not hold up a frame.
std::string settleDownload(int fd, std::filesystem::path part, std::filesystem::path file, bool keep) {
    std::string error;
    if (keep && ::fsync(fd) != 0) error = errnoText("cannot write", part);
    if (::close(fd) != 0 && keep && error.empty()) error = errnoText("cannot write", part);
    if (keep && error.empty()) {
        if (::rename(part.c_str(), file.c_str()) != 0) {
            error = errnoText("cannot replace", file);
        } else {
            const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
            const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                ::fsync(dfd);
                ::close(dfd);
            }
            return error;
        }
    }
    ::unlink(part.c_str());
    return error;
}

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
    Headers responseHeaders; // of the last response, after any redirects
    bool https = false;      // the first URL's scheme, which redirects must keep to
    char error[CURL_ERROR_SIZE] = {};

    // A download's part file, written as the body arrives; -1 for other requests.
    int fd = -1;
    std::filesystem::path file;
    std::filesystem::path part;
    std::filesystem::path partList;  // where the part file is listed; empty when it is not

    std::size_t maxBytes = 0;
    std::size_t received = 0;     // of the body, decoded
    std::size_t budgetLeft = kPollBudget;
    bool paused = false;          // by onBody, until the next poll
    std::string ownError;         // why onBody ended the transfer (too large, the file)
    bool fileFault = false;       // ownError is about the file, not the answer
    SteadyClock::time_point lastActivity = SteadyClock::now();
    curl_off_t sent = 0;
    // The low-speed rule: what came or went in all (headers, body, form), and how much
    // of it by the start of the stretch being measured.
    std::size_t moved = 0;
    std::size_t movedAtWindow = 0;
    SteadyClock::time_point windowStart = SteadyClock::now();
    SteadyClock::time_point deadline;
    std::chrono::milliseconds timeLimit{0};
    // How the latest response's body ends: at its length, at its last chunk, or (neither)
    // when the connection closes, which a cut connection looks the same as.
    bool lengthKnown = false;
    bool chunked = false;
    std::size_t codings = 0;  // of Content-Encoding, "identity" left out

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(part.c_str());
            if (!partList.empty()) PartFileList::instance().remove(partList);
        }
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        self->lastActivity = SteadyClock::now();
        if (bytes == 0) return 0;
        if (self->budgetLeft == 0) {
            // libcurl keeps these bytes and hands them over again once unpaused.
            self->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (bytes > self->maxBytes - self->received) {
            self->ownError = "the answer is larger than " + std::to_string(self->maxBytes) + " bytes";
            return 0;  // libcurl ends the transfer with a write error
        }
        self->received += bytes;
        self->moved += bytes;
        self->budgetLeft -= std::min(bytes, self->budgetLeft);
        if (self->fd >= 0) {
            if (!writeAll(self->fd, data, bytes)) {
                self->ownError = errnoText("cannot write", self->part);
                self->fileFault = true;
                return 0;
            }
            return bytes;
        }
        try {
            self->body.append(data, bytes);
        } catch (...) {
            return 0;  // no exception crosses C code
        }
        return bytes;
    }

    // Bytes going out count as activity too (a form being sent).
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
        auto* self = static_cast<Transfer*>(user);
        if (ulnow != self->sent) {
            if (ulnow > self->sent) self->moved += static_cast<std::size_t>(ulnow - self->sent);
            self->sent = ulnow;
            self->lastActivity = SteadyClock::now();
        }
        return 0;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        self->lastActivity = SteadyClock::now();
        self->moved += bytes;
        const std::string_view line(data, bytes);
        try {
            // Every response of a redirect chain (and any interim 100) starts with its
            // status line; the last one seen is the final response's.
            if (line.starts_with("HTTP/")) {
                self->statusLine = trimmed(line);
                self->responseHeaders.clear();
                self->lengthKnown = false;
                self->chunked = false;
                self->codings = 0;
                return bytes;
            }
            if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
                self->responseHeaders.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
            }
            if (headerValue(line, "content-length")) {
                self->lengthKnown = true;
            } else if (const auto framing = headerValue(line, "transfer-encoding")) {
                const auto codings = codingsOf(*framing);
                self->chunked = !codings.empty() && codings.back() == "chunked";
            } else if (const auto value = headerValue(line, "content-encoding")) {
                for (const std::string& coding : codingsOf(*value)) {
                    if (coding != "identity") ++self->codings;
                    if (!isAcceptedCoding(coding) || self->codings > 1) {
                        // Refused before a byte of the body is decoded.
                        self->ownError = "the answer's content encoding \"" + *value +
                                         "\" is not accepted; only gzip or deflate, once, are";
                        return 0;
                    }
                }
            }
        } catch (...) {
            return 0;  // no exception crosses C code
        }
        return bytes;
    }

    // Whether the body's end was proven: by its length or its last chunk (libcurl fails a
    // transfer that falls short of either), or by HTTP/2's own framing; or there is no body.
    bool endProven(long status, long httpVersion) const {
        return lengthKnown || chunked || httpVersion >= CURL_HTTP_VERSION_2_0 || status == 204 || status == 304 ||
               (status >= 100 && status < 200);
    }
};

struct CurlHttpClient::State {
    CURLM* multi = nullptr;
    std::string startError;  // why no transfer can be made, when the multi handle is missing
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Requests refused before reaching libcurl; they complete at the next poll, as every
    // other request does, so a caller never sees a request done the moment it was made.
    std::vector<std::pair<std::shared_ptr<Request>, Response>> refused;
    // Downloads whose answer has come and whose file is being put in place.
    struct Settling {
        std::shared_ptr<Request> request;
        Response response;
        std::future<std::string> fileError;
        std::filesystem::path part;
        std::filesystem::path partList;
    };

    // A download to this part file is under way (or being put in place).
    bool downloading(const std::filesystem::path& part) const {
        for (const auto& [easy, transfer] : transfers) {
            if (transfer->fd >= 0 && transfer->part == part) return true;
        }
        return std::any_of(settling.begin(), settling.end(), [&part](const Settling& s) { return s.part == part; });
    }

    // A settled download's request completes; the part file is gone by now. An error of
    // the answer's own file (a full disk) is kept: putting nothing in place is no success.
    static void complete(Settling& s) {
        std::string fileError = s.fileError.get();
        if (!fileError.empty()) s.response.fileError = std::move(fileError);
        if (!s.partList.empty()) PartFileList::instance().remove(s.partList);
        s.request->complete(std::move(s.response));
    }
    std::vector<Settling> settling;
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
    if (!m_options.partFileList.empty()) PartFileList::instance().sweepOnce(m_options.partFileList);
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [request, response] : m_state->refused) request->complete(std::move(response));
    for (auto& s : m_state->settling) State::complete(s);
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

std::shared_ptr<Request> CurlHttpClient::get(const std::string& url) { return start("GET", url, {}, {}); }

std::shared_ptr<Request> CurlHttpClient::postForm(const std::string& url, const Form& form, const Headers& headers) {
    return start("POST", url, encodeForm(form), {}, headers);
}

std::shared_ptr<Request> CurlHttpClient::download(const std::string& url, const std::filesystem::path& file) {
    return start("GET", url, {}, file);
}

std::shared_ptr<Request> CurlHttpClient::refuse(std::shared_ptr<Request> request, std::string error) {
    Response response;
    response.networkError = true;
    response.error = std::move(error);
    m_state->refused.emplace_back(request, std::move(response));
    return request;
}

std::shared_ptr<Request> CurlHttpClient::start(const std::string& method, const std::string& url,
                                               std::string postBody, const std::filesystem::path& file,
                                               const Headers& headers) {
    auto request = std::make_shared<Request>(method, url);
    for (const auto& [name, value] : headers) {
        if (std::string fault = headerFault(name, value); !fault.empty()) return refuse(request, std::move(fault));
    }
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
    // An answer held in memory is a configuration's: cut at its own, smaller bound.
    transfer->maxBytes = file.empty() ? std::min(m_options.maxBytes, m_options.maxAnswerBytes) : m_options.maxBytes;
    transfer->timeLimit = file.empty() ? m_options.answerTimeout : m_options.downloadTimeout;
    transfer->deadline = SteadyClock::now() + transfer->timeLimit;
    if (!file.empty()) {
        transfer->file = file;
        // Beside the file, so that putting it in place is a rename within one folder.
        transfer->part = std::filesystem::path(file.string() + ".part");
        if (m_state->downloading(transfer->part)) {
            Response response;
            response.fileError = "cannot create " + transfer->part.string() + ": a download to it is under way";
            m_state->refused.emplace_back(request, std::move(response));
            return request;
        }
        transfer->fd = createPartFile(transfer->part);
        if (transfer->fd < 0) {
            Response response;
            response.fileError = errnoText("cannot create", transfer->part);
            m_state->refused.emplace_back(request, std::move(response));
            return request;
        }
        if (!m_options.partFileList.empty()) {
            transfer->partList = m_options.partFileList;
            PartFileList::instance().add(transfer->partList, transfer->part);
        }
    }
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
    set(CURLOPT_ACCEPT_ENCODING, kAcceptedEncodings);
    set(CURLOPT_BUFFERSIZE, kReceiveBuffer);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::clamp<long long>(m_options.connectTimeout.count(), 1, LONG_MAX)));
    // libcurl stops at the size a server announces; onBody counts what is decoded.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(t));
    if (!m_options.userAgent.empty()) set(CURLOPT_USERAGENT, m_options.userAgent.c_str());
    if (method == "POST") {
        t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
        // A form is small: no "Expect: 100-continue" round trip before sending it.
        if (t->headers) {
            curl_slist* more = curl_slist_append(t->headers, "Expect:");
            if (more) t->headers = more;
        }
        // The caller's own fields ("Name;" is libcurl's way to send one with an empty value).
        for (const auto& [name, value] : headers) {
            if (!t->headers) break;
            const std::string field = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* more = curl_slist_append(t->headers, field.c_str());
            if (!more) curl_slist_free_all(std::exchange(t->headers, nullptr));
            else t->headers = more;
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
    settle(false);
    if (m_state->transfers.empty()) return;

    std::vector<std::pair<CURL*, CURLcode>> ended;
    for (auto& [easy, transfer] : m_state->transfers) {
        transfer->budgetLeft = kPollBudget;
        if (!transfer->paused) continue;
        transfer->paused = false;
        transfer->lastActivity = SteadyClock::now();
        // Unpausing hands the held bytes over at once; a write that ends the transfer
        // shows here.
        const CURLcode resumed = curl_easy_pause(easy, CURLPAUSE_CONT);
        if (resumed != CURLE_OK) ended.emplace_back(easy, resumed);
    }
    for (const auto& [easy, result] : ended) finish(easy, result);

    int running = 0;
    const CURLMcode performed = curl_multi_perform(m_state->multi, &running);
    if (performed != CURLM_OK) log(LogLevel::Error, std::string("http: ") + curl_multi_strerror(performed));
    collectFinished();

    // A transfer past its deadline, one that has heard nothing for too long and one that
    // moves too little end; libcurl's own low-speed limit counts whole seconds only.
    const auto now = SteadyClock::now();
    std::vector<std::pair<CURL*, std::string>> stopped;
    for (const auto& [easy, transfer] : m_state->transfers) {
        Transfer& t = *transfer;
        if (now >= t.deadline) {
            stopped.emplace_back(easy, "the transfer was not done within " + std::to_string(t.timeLimit.count()) + " ms");
        } else if (!t.paused && now - t.lastActivity > m_options.stallTimeout) {
            stopped.emplace_back(easy, "no byte came or went for " + std::to_string(m_options.stallTimeout.count()) + " ms");
        } else if (now - t.windowStart >= m_options.lowSpeedWindow) {
            if (t.moved - t.movedAtWindow < m_options.lowSpeedBytes) {
                stopped.emplace_back(easy, "fewer than " + std::to_string(m_options.lowSpeedBytes) + " bytes came or went in " +
                                               std::to_string(m_options.lowSpeedWindow.count()) + " ms");
            } else {
                t.windowStart = now;
                t.movedAtWindow = t.moved;
            }
        }
    }
    for (auto& [easy, why] : stopped) {
        m_state->transfers.find(easy)->second->ownError = std::move(why);
        finish(easy, CURLE_OPERATION_TIMEDOUT);
    }
}

void CurlHttpClient::settle(bool waitForAll) {
    auto& settling = m_state->settling;
    for (std::size_t i = 0; i < settling.size();) {
        auto& s = settling[i];
        if (!waitForAll && s.fileError.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        State::Settling done = std::move(s);
        settling.erase(settling.begin() + static_cast<std::ptrdiff_t>(i));
        State::complete(done);
    }
}

void CurlHttpClient::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_state->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message is gone once the handle is removed.
        finish(message->easy_handle, message->data.result);
    }
}

void CurlHttpClient::finish(void* handle, int code) {
    CURL* easy = handle;
    const auto result = static_cast<CURLcode>(code);
    auto it = m_state->transfers.find(easy);
    if (it == m_state->transfers.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    m_state->transfers.erase(it);
    curl_multi_remove_handle(m_state->multi, easy);

    Response response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // libcurl reads some status lines it cannot make sense of as a number out of range.
    const bool validStatus = status >= 100 && status <= 999;
    if (!validStatus) status = 0;
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    response.status = status;
    if (result != CURLE_OK && transfer->fileFault) {
        // The answer came, but its file cannot be written.
        response.fileError = transfer->ownError;
    } else if (result != CURLE_OK) {
        // Whatever part of a body came before the failure is not an answer.
        response.networkError = true;
        response.error = !transfer->ownError.empty() ? transfer->ownError : trimmed(transfer->error);
        if (result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the answer is larger than " + std::to_string(transfer->maxBytes) + " bytes";
        }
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
    } else if (!validStatus) {
        response.networkError = true;
        response.error = "the answer's status line is not valid: " + transfer->statusLine.substr(0, 80);
    } else if (status < 400 && !transfer->endProven(status, version)) {
        // Nothing tells this body from one whose connection was cut: it is not an answer.
        response.networkError = true;
        response.error = "the answer's end is not proven: it has neither a length nor chunks, and ended when the "
                         "connection closed";
    } else {
        response.body = std::move(transfer->body);
        response.bodyBytes = transfer->received;
        response.headers = std::move(transfer->responseHeaders);
        if (status >= 400) {
            response.httpError = true;
            response.error = transfer->statusLine.empty() ? "HTTP status " + std::to_string(status)
                                                          : transfer->statusLine;
        }
    }

    if (transfer->fd >= 0) {
        const bool keep = !response.failed() && response.fileError.empty();
        const int fd = std::exchange(transfer->fd, -1);
        try {
            m_state->settling.push_back(State::Settling{
                transfer->request, std::move(response),
                std::async(std::launch::async, settleDownload, fd, transfer->part, transfer->file, keep),
                transfer->part, std::exchange(transfer->partList, {})});
            return;
        } catch (...) {
            // No thread to be had: put it in place here.
            Response here;
            here.networkError = true;
            here.error = "the download cannot be finished: no thread";
            settleDownload(fd, transfer->part, transfer->file, false);
            if (!transfer->partList.empty()) PartFileList::instance().remove(std::exchange(transfer->partList, {}));
            transfer->request->complete(std::move(here));
            return;
        }
    }
    transfer->request->complete(std::move(response));
}

void CurlHttpClient::wait(std::chrono::milliseconds timeout) {
    poll();
    if (!m_state->refused.empty()) return;
    if (m_state->transfers.empty()) {
        if (!m_state->settling.empty()) m_state->settling.front().fileError.wait_for(timeout);
        poll();
        return;
    }
    // Never longer than the limits need to be looked at.
    auto longest = std::min({timeout, m_options.stallTimeout, m_options.lowSpeedWindow});
    const auto now = SteadyClock::now();
    for (const auto& [easy, transfer] : m_state->transfers) {
        longest = std::min(longest, std::chrono::ceil<std::chrono::milliseconds>(transfer->deadline - now));
    }
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(longest.count(), 0, INT_MAX);
    curl_multi_poll(m_state->multi, nullptr, 0, static_cast<int>(ms), nullptr);
    poll();
}

std::size_t CurlHttpClient::inFlight() const {
    return m_state->transfers.size() + m_state->refused.size() + m_state->settling.size();
}

std::shared_ptr<HttpClient> makeCurlClient(ClientOptions options) {
    return std::make_shared<CurlHttpClient>(std::move(options));
}

}  // namespace Mivo::platform::http
