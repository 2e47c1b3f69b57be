// What a server sends back, byte for byte, read by the HTTP client on libcurl over a
// loopback connection: whatever the bytes, the client never crashes, every request ends
// within its limits, an answer is taken only within its size limit, and a download
// either puts the whole body in place or leaves the old file as it was, with no part
// file left behind.
//
// The first byte picks the request: bit 0 a download, bit 1 a form POST (when not a
// download); the rest is what the server writes before it closes the connection.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/http/CurlHttpClient.h>

namespace {

using namespace std::chrono_literals;

// One connection at a time: reads the request's head (and its body, by its length),
// writes the input's bytes and closes.
class RawServer {
public:
    RawServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        FUZZ_CHECK(m_listener >= 0);
        FUZZ_CHECK(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        FUZZ_CHECK(::listen(m_listener, 16) == 0);
        FUZZ_CHECK(::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        m_port = ntohs(address.sin_port);
        std::thread([this] { run(); }).detach();
    }

    void answerWith(std::string bytes) {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(bytes);
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void run() {
        for (;;) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            serve(fd);
            ::close(fd);
        }
    }

    void serve(int fd) {
        std::string request;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = 0;
        while (headEnd == std::string::npos || request.size() < headEnd + wanted) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                headEnd += 4;
                const std::size_t at = request.find("Content-Length: ");
                if (at != std::string::npos && at < headEnd) {
                    std::from_chars(request.data() + at + 16, request.data() + headEnd, wanted);
                    wanted = std::min<std::size_t>(wanted, 1 << 20);
                }
            }
        }
        std::string answer;
        {
            std::lock_guard lock(m_mutex);
            answer = m_answer;
        }
        for (std::size_t done = 0; done < answer.size();) {
            const ssize_t n = ::send(fd, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        // Until the client closes: a close with unread bytes would reset the connection.
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_answer;
};

constexpr std::size_t kMaxAnswer = 64 * 1024;
constexpr std::size_t kMaxBody = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static RawServer* server = new RawServer();  // lives for the run, with its thread
    static const std::filesystem::path file = fuzzsupport::scratchFolder() / "download.bin";
    fuzzsupport::wireFresh();
    const bool download = (data[0] & 1) != 0;
    const bool post = !download && (data[0] & 2) != 0;
    server->answerWith(std::string(fuzzsupport::asText(data + 1, size - 1)));
    if (download) FUZZ_CHECK(Mivo::platform::writeFileAtomically(file, "the old file"));

    Mivo::platform::http::ClientOptions options;
    options.connectTimeout = 500ms;
    options.stallTimeout = 500ms;
    options.lowSpeedWindow = 1000ms;
    options.lowSpeedBytes = 16;
    options.answerTimeout = 2000ms;
    options.downloadTimeout = 2000ms;
    options.maxAnswerBytes = kMaxAnswer;
    options.maxBytes = kMaxBody;
    Mivo::platform::http::Response response;
    {
        Mivo::platform::http::CurlHttpClient client(options);
        auto request = download ? client.download(server->url("/file.bin"), file)
                       : post   ? client.postForm(server->url("/appserver/index.php/GetGBConfig"), {{"did", "1"}})
                                : client.get(server->url("/adcfg.json"));
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!request->done() && std::chrono::steady_clock::now() < deadline) client.wait(20ms);
        // The client's own limits end every request well before this.
        FUZZ_CHECK(request->done());
        response = request->response();
    }
    FUZZ_CHECK(response.status == 0 || (response.status >= 100 && response.status <= 999));
    if (response.networkError) FUZZ_CHECK(response.body.empty());
    if (!response.networkError) FUZZ_CHECK(!response.error.empty() == response.httpError);
    if (download) {
        FUZZ_CHECK(response.body.empty());
        FUZZ_CHECK(response.bodyBytes <= kMaxBody);
        FUZZ_CHECK(!std::filesystem::exists(std::filesystem::symlink_status(file.string() + ".part")));
        const auto now = Mivo::platform::readWholeFile(file);
        FUZZ_CHECK(now.has_value());
        if (!response.failed() && response.fileError.empty()) {
            FUZZ_CHECK(now->size() == response.bodyBytes);
        } else {
            FUZZ_CHECK(*now == "the old file");
        }
    } else {
        FUZZ_CHECK(response.body.size() == response.bodyBytes || response.networkError);
        FUZZ_CHECK(response.body.size() <= kMaxAnswer);
    }
    return 0;
}
