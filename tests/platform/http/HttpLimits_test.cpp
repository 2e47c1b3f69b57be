#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/http/CurlHttpClient.h>
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Mivo::platform::http::ClientOptions;
using Mivo::platform::http::CurlHttpClient;
using Mivo::platform::http::Request;
using Mivo::platform::http::Response;
using testsupport::LoopbackHttpsServer;
using ::testing::HasSubstr;

// Short limits, so that a stalled server costs a test a fraction of a second.
ClientOptions shortLimits(const LoopbackHttpsServer& server) {
    ClientOptions o{server.caBundlePath().string()};
    o.connectTimeout = 150ms;
    o.stallTimeout = 200ms;
    o.maxBytes = 1024 * 1024;
    o.userAgent = "Mivo/9.8.7";
    return o;
}

bool finish(CurlHttpClient& client, const Request& request) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!request.done() && std::chrono::steady_clock::now() < deadline) client.wait(20ms);
    return request.done();
}

std::string gzipOf(const std::string& text) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

LoopbackHttpsServer::Reply gzipped(const std::string& text) {
    LoopbackHttpsServer::Reply r;
    r.body = gzipOf(text);
    r.contentType = "application/octet-stream";
    r.headers = {{"Content-Encoding", "gzip"}};
    return r;
}

// A port where connections are taken by the system and then nothing more happens: it
// listens, but never accepts, so no TLS handshake ever starts.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Hostile and odd servers against the client's limits: each ends as it should, and
// none keeps a request under way for ever or its body whole in memory past the limit.
TEST(HttpLimits, StalledSlowLargeAndCompressedServers) {
    LoopbackHttpsServer server;
    SilentListener silent;
    const std::string text(512 * 1024, 'w');

    server.hold("GET", "/stalled", 200, "never");
    LoopbackHttpsServer::Reply slow;
    slow.chunks = std::vector<std::string>(5, "drip");
    slow.chunkDelay = 50ms;  // all of it takes longer than the stall limit, no gap does
    slow.contentType = "application/octet-stream";  // not compressed: a compressor would hold the drips back
    server.answerWith("GET", "/slow", [slow](const auto&) { return slow; });
    LoopbackHttpsServer::Reply large;
    large.generatedBytes = 3 * 1024 * 1024;
    large.contentType = "application/octet-stream";
    server.answerWith("GET", "/large", [large](const auto&) { return large; });
    LoopbackHttpsServer::Reply unannounced;
    unannounced.chunks = std::vector<std::string>(20, std::string(64 * 1024, 'u'));
    unannounced.contentType = "application/octet-stream";
    server.answerWith("GET", "/large-chunked", [unannounced](const auto&) { return unannounced; });
    const auto bomb = gzipped(std::string(16 * 1024 * 1024, '\0'));
    server.answerWith("GET", "/bomb", [bomb](const auto&) { return bomb; });
    const auto fits = gzipped(text);
    server.answerWith("GET", "/compressed", [fits](const auto&) { return fits; });

    struct Case {
        const char* server;
        std::string url;
        std::optional<std::string> body;  // the answer, or absent for a network error
        std::string error;                // what the error says
    };
    const std::string tooLarge = "the answer is larger than 1048576 bytes";
    const std::vector<Case> cases = {
        {"takes the connection and never starts TLS", silent.url(), std::nullopt, "time"},
        {"takes the request and never answers", server.url("/stalled"), std::nullopt,
         "no byte came or went for 200 ms"},
        {"answers slowly, never pausing as long as the limit", server.url("/slow"), "dripdripdripdripdrip",
         ""},
        {"announces a body over the limit", server.url("/large"), std::nullopt, tooLarge},
        {"sends a body over the limit without announcing it", server.url("/large-chunked"), std::nullopt, tooLarge},
        {"sends 16 KiB of gzip that decodes to 16 MiB", server.url("/bomb"), std::nullopt, tooLarge},
        {"sends gzip that decodes within the limit", server.url("/compressed"), text, ""},
    };
    for (const auto& c : cases) {
        CurlHttpClient client(shortLimits(server));
        auto request = client.get(c.url);
        ASSERT_TRUE(finish(client, *request)) << c.server;
        const Response& r = request->response();
        if (c.body) {
            EXPECT_FALSE(r.failed()) << c.server << ": " << r.error;
            EXPECT_TRUE(r.body == *c.body) << c.server << ": " << r.body.size() << " bytes";
            EXPECT_EQ(r.bodyBytes, c.body->size()) << c.server;
        } else {
            EXPECT_TRUE(r.networkError) << c.server;
            EXPECT_THAT(r.error, HasSubstr(c.error)) << c.server;
            EXPECT_TRUE(r.body.empty()) << c.server;
        }
    }
    server.release();
}

TEST(HttpLimits, RequestsNameWhoeverWiredTheClient) {
    LoopbackHttpsServer server;
    server.answer("GET", "/ping", 200, "pong");
    for (const std::string agent : {"Mivo/9.8.7", ""}) {
        ClientOptions o = shortLimits(server);
        o.userAgent = agent;
        CurlHttpClient client(o);
        server.clearReceived();
        auto request = client.get(server.url("/ping"));
        ASSERT_TRUE(finish(client, *request));
        ASSERT_EQ(server.receivedCount(), 1u);
        EXPECT_EQ(server.received()[0].header("User-Agent"), agent);
    }
}

// A download goes to its part file as it arrives and takes the file's place only when
// the whole answer came; whatever goes wrong, the file that was there stays.
TEST(HttpLimits, DownloadsStreamToThePartFileAndKeepTheOldFileOnFailure) {
    LoopbackHttpsServer server;
    testsupport::TempDir dir;
    LoopbackHttpsServer::Reply big;
    big.generatedBytes = 900 * 1024;
    big.contentType = "application/octet-stream";
    server.answerWith("GET", "/big", [big](const auto&) { return big; });
    LoopbackHttpsServer::Reply huge = big;
    huge.generatedBytes = 2 * 1024 * 1024;
    server.answerWith("GET", "/huge", [huge](const auto&) { return huge; });
    server.answer("GET", "/missing", 404, "no such file");
    server.hold("GET", "/stalled", 200, "never");

    struct Case {
        const char* what;
        std::string url;
        std::filesystem::path file;
        std::optional<std::size_t> saved;  // the new file's size, or absent: the old one stays
        std::string fault;                 // in the error, or in the file error
    };
    const auto file = dir.path() / "level.bin";
    const std::vector<Case> cases = {
        {"a whole answer", server.url("/big"), file, 900 * 1024, ""},
        {"an answer over the limit", server.url("/huge"), file, std::nullopt, "larger than 1048576"},
        {"an error status", server.url("/missing"), file, std::nullopt, "404"},
        {"a server that stalls", server.url("/stalled"), file, std::nullopt, "no byte"},
        {"a folder that is not there", server.url("/big"), dir.path() / "none" / "level.bin", std::nullopt,
         "cannot create"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Mivo::platform::writeFileAtomically(file, "the old file"));
        CurlHttpClient client(shortLimits(server));
        auto request = client.download(c.url, c.file);
        ASSERT_TRUE(finish(client, *request)) << c.what;
        const Response& r = request->response();
        EXPECT_TRUE(r.body.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.file.string() + ".part")) << c.what;
        if (c.saved) {
            EXPECT_FALSE(r.failed()) << c.what << ": " << r.error;
            EXPECT_EQ(r.bodyBytes, *c.saved) << c.what;
            EXPECT_EQ(std::filesystem::file_size(c.file), *c.saved) << c.what;
        } else {
            EXPECT_THAT(r.error + r.fileError, HasSubstr(c.fault)) << c.what;
            EXPECT_EQ(Mivo::platform::readWholeFile(file), std::optional<std::string>("the old file")) << c.what;
        }
    }
    server.release();
}

TEST(HttpLimits, TheSettingsGiveTheLimits) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        long long connectMs;
        long long stallMs;
        std::size_t maxBytes;
        std::string agent;
    };
    const std::vector<Case> cases = {
        {{}, 10000, 30000, 64 * 1024 * 1024, ""},
        {{{"http_connect_timeout_ms", "250"}, {"http_stall_timeout_ms", "900"}, {"http_max_bytes", "4096"},
          {"http_user_agent", "Mivo/1.0.0"}},
         250, 900, 4096, "Mivo/1.0.0"},
        // Not a whole number above zero: the default stays.
        {{{"http_connect_timeout_ms", "0"}, {"http_stall_timeout_ms", "-5"}, {"http_max_bytes", "64MB"}},
         10000, 30000, 64 * 1024 * 1024, ""},
        {{{"http_connect_timeout_ms", ""}, {"http_stall_timeout_ms", "99999999999999999999"}}, 10000, 30000,
         64 * 1024 * 1024, ""},
    };
    for (const auto& c : cases) {
        Mivo::platform::AppConfig config;
        for (const auto& [k, v] : c.settings) config.set(k, v);
        const ClientOptions o = Mivo::platform::http::clientOptions(config);
        EXPECT_EQ(o.connectTimeout.count(), c.connectMs);
        EXPECT_EQ(o.stallTimeout.count(), c.stallMs);
        EXPECT_EQ(o.maxBytes, c.maxBytes);
        EXPECT_EQ(o.userAgent, c.agent);
    }
}

}  // namespace
