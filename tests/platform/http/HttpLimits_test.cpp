#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/Log.h>
#include <mivo/platform/core/Services.h>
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
using testsupport::ScriptedHttpServer;
using ::testing::HasSubstr;

// Short limits, so that a stalled server costs a test a fraction of a second.
ClientOptions shortLimits(const LoopbackHttpsServer& server) {
    ClientOptions o{server.caBundlePath().string()};
    o.connectTimeout = 150ms;
    o.stallTimeout = 200ms;
    // 1 MiB, the 1048576 bytes that the error texts below quote; the sizes in the tests are chosen
    // to fall on either side of it.
    o.maxBytes = 1024 * 1024;
    o.userAgent = "Mivo/9.8.7";
    return o;
}

bool finish(CurlHttpClient& client, const Request& request) {
    // Far above the client's own limits, so a request that breaks a limit ends by that limit and
    // this deadline is reached only if the limit fails to work.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!request.done() && std::chrono::steady_clock::now() < deadline) client.wait(20ms);
    return request.done();
}

std::string gzipOf(const std::string& text) {
    z_stream z{};
    // The window bits 31 are 15 for the largest window plus 16, which makes zlib write a gzip
    // header and trailer instead of its own format.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the most the output can take, so a single call with Z_FINISH is enough
    // and no loop is needed. The buffer is cut to the real length afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    // zlib declares its input pointer without const, but deflate does not write to the input.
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
    // The body is compressed already, so the header has to say so; without it the client would
    // pass the gzip bytes on as they are.
    r.headers = {{"Content-Encoding", "gzip"}};
    return r;
}

// A port where connections are taken by the system and then nothing more happens: it
// listens, but never accepts, so no TLS handshake ever starts.
class SilentListener {
public:
    // The port is left at zero, so the system picks a free one, and getsockname then reads back
    // which. It arrives in network byte order, hence ntohs.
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
    // Half the limit once decoded, so this answer must get through although it is compressed.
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
    // 20 chunks of 64 KiB make 1280 KiB. The first 16 reach the limit exactly and the next one
    // passes it, so the client has to count while it reads, as no length was given beforehand.
    unannounced.chunks = std::vector<std::string>(20, std::string(64 * 1024, 'u'));
    unannounced.contentType = "application/octet-stream";
    server.answerWith("GET", "/large-chunked", [unannounced](const auto&) { return unannounced; });
    // The compressed form is far below the limit, so only a count of the decoded bytes can stop
    // this one.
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
        // A new client for each server, so that no connection or leftover state passes from one
        // case to the next.
        CurlHttpClient client(shortLimits(server));
        auto request = client.get(c.url);
        ASSERT_TRUE(finish(client, *request)) << c.server;
        const Response& r = request->response();
        if (c.body) {
            EXPECT_FALSE(r.failed()) << c.server << ": " << r.error;
            EXPECT_TRUE(r.body == *c.body) << c.server << ": " << r.body.size() << " bytes";
            // The count is of decoded bytes: for the compressed answer it is 524288 and not the
            // size of the gzip data.
            EXPECT_EQ(r.bodyBytes, c.body->size()) << c.server;
        } else {
            EXPECT_TRUE(r.networkError) << c.server;
            EXPECT_THAT(r.error, HasSubstr(c.error)) << c.server;
            // The part that came in before the limit was hit is not handed out, so a caller cannot
            // mistake it for a whole answer.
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
        // The server lives through both passes, so its list is emptied to make the count and index
        // 0 refer to this pass.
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

// Limits of a fraction of a second, the time limits and the low-speed rule too, trusting
// both the loopback server and the scripted one.
ClientOptions tightLimits(const std::filesystem::path& bundle) {
    ClientOptions o{bundle.string()};
    o.connectTimeout = 1000ms;
    // Longer than the low-speed stretch: a server thread held up under load must not
    // make a drip look like a stall.
    o.stallTimeout = 1000ms;
    o.lowSpeedBytes = 64;
    o.lowSpeedWindow = 300ms;
    o.answerTimeout = 1000ms;
    o.downloadTimeout = 1000ms;
    o.maxBytes = 1024 * 1024;
    o.maxAnswerBytes = 64 * 1024;
    return o;
}

// One PEM file that trusts both servers' certificates.
std::filesystem::path bothBundles(const testsupport::TempDir& dir, const LoopbackHttpsServer& loopback,
                                  const ScriptedHttpServer& scripted) {
    const auto path = dir.path() / "both.pem";
    std::ofstream out(path, std::ios::binary);
    for (const auto& file : {loopback.caBundlePath(), scripted.caBundlePath()}) {
        out << Mivo::platform::readWholeFile(file).value_or("");
    }
    return path;
}

std::string head(const std::string& headers) { return "HTTP/1.1 200 OK\r\n" + headers + "\r\n"; }

// What the scripted server sends for each kind of answer the client must not take as
// whole: bodies that end where a cut connection would, bodies that drip or never end,
// and encodings whose decoding has no useful bound. Each also has a sound twin.
void scriptHostileAnswers(ScriptedHttpServer& server, const std::string& body) {
    using Script = ScriptedHttpServer::Script;
    const std::string half = body.substr(0, body.size() / 2);
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    server.script("/length", Script::of(head(length + "Connection: close\r\n"), body));
    Script lengthNoNotify = Script::of(head(length + "Connection: close\r\n"), body);
    lengthNoNotify.closeNotify = false;
    server.script("/length-no-close-notify", lengthNoNotify);
    server.script("/no-length", Script::of(head("Connection: close\r\n"), body));
    Script cut = Script::of(head("Connection: close\r\n"), half);
    cut.closeNotify = false;
    server.script("/no-length-cut", cut);
    server.script("/short", Script::of(head(length), half));
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    server.script("/chunked", Script::of(head("Transfer-Encoding: chunked\r\n"), size + body + "\r\n0\r\n\r\n"));
    server.script("/no-last-chunk", Script::of(head("Transfer-Encoding: chunked\r\n"), size + body + "\r\n"));
    // Header lines are seen whole: short ones, so that each comes sooner than the stall limit.
    std::string shortLines;
    for (int i = 0; i < 30; ++i) shortLines += "A: b\r\n";
    server.script("/drip-head", Script::dripping(head(shortLines) + body, 10ms));
    Script dripBody = Script::dripping(body.substr(0, 100), 10ms);
    dripBody.pieces.insert(dripBody.pieces.begin(), head("Content-Length: 100\r\n"));
    server.script("/drip-body", dripBody);
    // 100 bytes every 20 ms: fast enough for the low-speed rule, and never done.
    Script endless;
    endless.pieces.push_back(head("Transfer-Encoding: chunked\r\n"));
    for (int i = 0; i < 500; ++i) endless.pieces.push_back("64\r\n" + std::string(100, 'e') + "\r\n");
    endless.delay = 20ms;
    server.script("/endless", endless);
    const std::string packed = gzipOf(body);
    const std::string packedLength = "Content-Length: " + std::to_string(packed.size()) + "\r\n";
    server.script("/gzip", Script::of(head(packedLength + "Content-Encoding: gzip\r\n"), packed));
    const std::string twice = gzipOf(packed);
    server.script("/gzip-gzip", Script::of(head("Content-Length: " + std::to_string(twice.size()) +
                                                "\r\nContent-Encoding: gzip, gzip\r\n"),
                                           twice));
    server.script("/gzip-then-gzip",
                  Script::of(head("Content-Length: " + std::to_string(twice.size()) +
                                  "\r\nContent-Encoding: gzip\r\nContent-Encoding: gzip\r\n"),
                             twice));
    server.script("/bad-status", Script::of("HTTP/" + std::string(60, '2') + "1.1 200 OK\r\n" + length + "\r\n", body));
    // The bytes after the head never matter: the head alone is refused.
    server.script("/zstd", Script::of(head("Content-Length: 8\r\nContent-Encoding: zstd\r\n"), "\x28\xb5\x2f\xfd...."));
    server.script("/br", Script::of(head("Content-Length: 8\r\nContent-Encoding: br\r\n"), "........"));
}

// A server's answer is taken only when its end is proven (by its length or its last
// chunk), when it comes at more than a trickle and within the transfer's time, and
// when its encoding decodes within bounds. The same cases, as downloads, never touch
// the file that was there.
TEST(HttpLimits, AnswersAreTakenOnlyWhenWholeTimelyAndBoundedInDecoding) {
    LoopbackHttpsServer loopback;
    ScriptedHttpServer scripted;
    testsupport::TempDir dir;
    std::string body;
    for (int i = 0; body.size() < 20000; ++i) body += "line " + std::to_string(i) + " of the answer\n";
    scriptHostileAnswers(scripted, body);
    // Over the answer limit (64 KiB here), within the download limit (1 MiB).
    LoopbackHttpsServer::Reply announced;
    announced.generatedBytes = 200 * 1024;
    announced.contentType = "application/octet-stream";
    loopback.answerWith("GET", "/200k", [announced](const auto&) { return announced; });
    LoopbackHttpsServer::Reply unannounced;
    unannounced.chunks = std::vector<std::string>(50, std::string(4096, 'c'));
    unannounced.contentType = "application/octet-stream";
    loopback.answerWith("GET", "/200k-chunked", [unannounced](const auto&) { return unannounced; });
    const ClientOptions options = tightLimits(bothBundles(dir, loopback, scripted));

    struct Case {
        const char* server;
        std::string url;
        std::optional<std::size_t> bytes;  // what is taken, or absent: a network error
        std::string error;                 // what the error says
        std::optional<std::size_t> downloaded = std::nullopt;  // as a download, when it differs
    };
    const std::string notProven = "the answer's end is not proven";
    const std::string notAccepted = "is not accepted; only gzip or deflate, once, are";
    const std::string trickle = "fewer than 64 bytes came or went in 300 ms";
    const std::vector<Case> cases = {
        {"sends its length, then closes", scripted.url("/length"), body.size(), ""},
        {"sends its length, then cuts TLS without close_notify", scripted.url("/length-no-close-notify"),
         body.size(), ""},
        {"sends no length and closes after the body", scripted.url("/no-length"), std::nullopt, notProven},
        {"sends no length and half the body, then cuts TLS", scripted.url("/no-length-cut"), std::nullopt,
         notProven},
        {"sends half the length it announced", scripted.url("/short"), std::nullopt, ""},
        {"sends chunks and the last chunk", scripted.url("/chunked"), body.size(), ""},
        {"sends chunks and closes before the last one", scripted.url("/no-last-chunk"), std::nullopt, ""},
        {"drips its headers, a byte each 10 ms", scripted.url("/drip-head"), std::nullopt, trickle},
        {"drips its body, a byte each 10 ms", scripted.url("/drip-body"), std::nullopt, trickle},
        {"sends 5 KB a second and never ends", scripted.url("/endless"), std::nullopt,
         "the transfer was not done within 1000 ms"},
        {"sends a status line whose number does not fit", scripted.url("/bad-status"), std::nullopt, ""},
        {"sends gzip", scripted.url("/gzip"), body.size(), ""},
        {"stacks gzip on gzip in one header", scripted.url("/gzip-gzip"), std::nullopt, notAccepted},
        {"stacks gzip on gzip in two headers", scripted.url("/gzip-then-gzip"), std::nullopt, notAccepted},
        {"sends zstd", scripted.url("/zstd"), std::nullopt, notAccepted},
        {"sends brotli", scripted.url("/br"), std::nullopt, notAccepted},
        {"announces 200 KiB", loopback.url("/200k"), std::nullopt, "the answer is larger than 65536 bytes",
         200 * 1024},
        {"sends 200 KiB without announcing it", loopback.url("/200k-chunked"), std::nullopt,
         "the answer is larger than 65536 bytes", 200 * 1024},
    };
    const auto file = dir.path() / "answer.bin";
    for (const auto& c : cases) {
        for (const bool download : {false, true}) {
            SCOPED_TRACE(std::string(c.server) + (download ? ", as a download" : ""));
            ASSERT_TRUE(Mivo::platform::writeFileAtomically(file, "the old file"));
            CurlHttpClient client(options);
            auto request = download ? client.download(c.url, file) : client.get(c.url);
            if (!finish(client, *request)) {
                ADD_FAILURE() << "still under way after 10 s";
                continue;
            }
            const Response& r = request->response();
            const std::optional<std::size_t> taken = download && c.downloaded ? c.downloaded : c.bytes;
            EXPECT_EQ(r.fileError, "");
            EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
            if (taken) {
                EXPECT_FALSE(r.failed()) << r.error;
                EXPECT_EQ(r.bodyBytes, *taken);
                if (download) {
                    EXPECT_EQ(std::filesystem::file_size(file), *taken);
                } else if (*taken == body.size()) {
                    EXPECT_TRUE(r.body == body);
                }
            } else {
                EXPECT_TRUE(r.networkError) << r.status;
                EXPECT_THAT(r.error, HasSubstr(c.error));
                EXPECT_TRUE(r.status == 0 || (r.status >= 100 && r.status <= 999)) << r.status;
                EXPECT_TRUE(r.body.empty());
                EXPECT_EQ(Mivo::platform::readWholeFile(file), std::optional<std::string>("the old file"));
            }
        }
    }
}

TEST(HttpLimits, OnlyEncodingsWithABoundedDecodingAreOffered) {
    LoopbackHttpsServer server;
    server.answer("GET", "/ping", 200, "pong");
    CurlHttpClient client(shortLimits(server));
    auto request = client.get(server.url("/ping"));
    ASSERT_TRUE(finish(client, *request));
    ASSERT_EQ(server.receivedCount(), 1u);
    EXPECT_EQ(server.received()[0].header("Accept-Encoding"), "gzip, deflate");
}

// A file system that takes no more than 64 KiB a file: what a full disk does to a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Past the limit a write fails with EFBIG instead of ending the process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

std::string linkTarget(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path)) ? std::filesystem::read_symlink(path, ec).string()
                                                                            : std::string();
}

// A download is saved only when every byte of it reached the disk through a file of its
// own: a write that fails is reported, whatever lay at the part file's name is never
// written through, and only one download at a time goes to one file.
TEST(HttpLimits, ADownloadIsSavedOnlyWhenAllOfItReachedAFileOfItsOwn) {
    LoopbackHttpsServer server;
    testsupport::TempDir dir;
    LoopbackHttpsServer::Reply big;
    big.generatedBytes = 900 * 1024;
    big.contentType = "application/octet-stream";
    server.answerWith("GET", "/big", [big](const auto&) { return big; });
    server.hold("GET", "/held", 200, "held body");
    const auto file = dir.path() / "level.bin";
    const auto part = dir.path() / "level.bin.part";
    const auto planted = dir.path() / "planted.txt";

    struct Case {
        const char* what;
        std::function<void()> before;
        std::string fileError;  // empty: saved
    };
    const std::vector<Case> cases = {
        {"the disk fills mid-way", [] {}, "cannot write " + part.string() + ": File too large"},
        {"a link to another file lies at the part file's name",
         [&] { std::filesystem::create_symlink(planted, part); }, ""},
        {"a dangling link lies at the part file's name",
         [&] { std::filesystem::create_symlink(dir.path() / "nowhere", part); }, ""},
        {"a part file was left by a download that did not end",
         [&] { ASSERT_TRUE(Mivo::platform::writeFileAtomically(part, "half of an old download")); }, ""},
        {"a folder lies at the part file's name", [&] { std::filesystem::create_directory(part); },
         "cannot create " + part.string() + ": Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Mivo::platform::writeFileAtomically(file, "the old file"));
        ASSERT_TRUE(Mivo::platform::writeFileAtomically(planted, "not to be touched"));
        c.before();
        CurlHttpClient client(shortLimits(server));
        std::shared_ptr<Request> request;
        {
            std::optional<FileSizeLimit> full;
            if (c.fileError.find("cannot write") == 0) full.emplace(64 * 1024);
            request = client.download(server.url("/big"), file);
            ASSERT_TRUE(finish(client, *request));
        }
        const Response& r = request->response();
        EXPECT_FALSE(r.failed()) << r.error;
        EXPECT_EQ(r.fileError, c.fileError);
        EXPECT_EQ(Mivo::platform::readWholeFile(planted), std::optional<std::string>("not to be touched"));
        EXPECT_EQ(linkTarget(file), "");
        if (c.fileError.empty()) {
            EXPECT_EQ(std::filesystem::file_size(file), 900u * 1024);
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(part)));
        } else {
            EXPECT_EQ(Mivo::platform::readWholeFile(file), std::optional<std::string>("the old file"));
        }
        std::filesystem::remove_all(part);
    }

    // A second download to a file while the first is under way is refused, and the
    // first still gets its file.
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(file, "the old file"));
    CurlHttpClient client(shortLimits(server));
    auto first = client.download(server.url("/held"), file);
    auto second = client.download(server.url("/big"), file);
    ASSERT_TRUE(finish(client, *second));
    EXPECT_EQ(second->response().fileError, "cannot create " + part.string() + ": a download to it is under way");
    ASSERT_TRUE(client.inFlight() == 1);
    while (server.heldCount() == 0) client.wait(5ms);
    server.release();
    ASSERT_TRUE(finish(client, *first));
    EXPECT_EQ(first->response().fileError, "");
    EXPECT_EQ(Mivo::platform::readWholeFile(file), std::optional<std::string>("held body"));
}

// A process killed mid-download leaves its part file, named in the list of the data
// folder; the next process's first client removes it, and only what the list names as
// a part file, never through a link.
TEST(HttpLimits, PartFilesThatAKillLeftAreRemovedAtTheNextStart) {
    LoopbackHttpsServer server;
    server.hold("GET", "/held", 200, "held body");
    testsupport::TempDir dir;
    const auto list = dir.path() / "downloads.parts";
    const auto left = dir.path() / "level.bin.part";
    const auto linked = dir.path() / "other.bin.part";
    const auto kept = dir.path() / "notes.txt";
    const auto planted = dir.path() / "planted.txt";
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(left, "half of a download"));
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(kept, "not a part file"));
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(planted, "not to be touched"));
    std::filesystem::create_symlink(planted, linked);
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(
        list, left.string() + "\n" + linked.string() + "\n" + kept.string() + "\n" + (dir.path() / "gone.part").string() + "\n"));

    ClientOptions options = shortLimits(server);
    options.partFileList = list;
    options.stallTimeout = 10s;
    CurlHttpClient client(options);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(linked)));
    EXPECT_EQ(Mivo::platform::readWholeFile(kept), std::optional<std::string>("not a part file"));
    EXPECT_EQ(Mivo::platform::readWholeFile(planted), std::optional<std::string>("not to be touched"));
    EXPECT_EQ(Mivo::platform::readWholeFile(list), std::optional<std::string>(""));

    // While a download is under way its part file is listed; once it ended, nothing is.
    auto request = client.download(server.url("/held"), dir.path() / "level.bin");
    EXPECT_EQ(Mivo::platform::readWholeFile(list), std::optional<std::string>(left.string() + "\n"));
    while (server.heldCount() == 0) client.wait(5ms);
    server.release();
    ASSERT_TRUE(finish(client, *request));
    EXPECT_FALSE(request->response().failed()) << request->response().error;
    EXPECT_EQ(Mivo::platform::readWholeFile(list), std::optional<std::string>(""));

    // A second client in the same process leaves the list to the first.
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(left, "under way in the first client"));
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(list, left.string() + "\n"));
    CurlHttpClient second(options);
    EXPECT_TRUE(std::filesystem::exists(left));
}

// The same with a real kill: a process is killed mid-download (its server holds the
// answer), its part file stays, and the next process's first client removes it.
TEST(HttpLimits, APartFileThatAKilledProcessLeftIsRemovedByTheNext) {
    testsupport::TempDir dir;
    const auto list = dir.path() / "killed.parts";
    const auto file = dir.path() / "level.bin";
    const auto part = dir.path() / "level.bin.part";
    ASSERT_TRUE(Mivo::platform::writeFileAtomically(file, "the old file"));
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    // Forked before the server starts any thread, so the child has all it needs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child: the server's URL and certificate from the parent, then a download that
        // never ends; it says when its part file is there. It never returns to the test.
        std::string words;
        char c = 0;
        while (::read(toChild[0], &c, 1) == 1 && c != '\0') words += c;
        const std::size_t space = words.find(' ');
        ClientOptions options{words.substr(space + 1)};
        options.partFileList = list;
        CurlHttpClient client(options);
        auto request = client.download(words.substr(0, space), file);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        bool told = false;
        while (std::chrono::steady_clock::now() < deadline) {
            client.wait(10ms);
            if (!told && std::filesystem::exists(part)) told = ::write(fromChild[1], "r", 1) == 1;
        }
        ::_exit(1);
    }
    LoopbackHttpsServer server;
    server.hold("GET", "/held", 200, "never sent");
    const std::string words = server.url("/held") + " " + server.caBundlePath().string();
    ASSERT_EQ(::write(toChild[1], words.c_str(), words.size() + 1), static_cast<ssize_t>(words.size() + 1));
    char ready = 0;
    const bool partMade = ::read(fromChild[0], &ready, 1) == 1;
    while (partMade && server.heldCount() == 0) std::this_thread::sleep_for(5ms);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    ASSERT_TRUE(partMade) << "the child's download never made its part file";
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(part)) << "the kill left the part file";
    EXPECT_EQ(Mivo::platform::readWholeFile(list), std::optional<std::string>(part.string() + "\n"));

    ClientOptions next = shortLimits(server);
    next.partFileList = list;
    CurlHttpClient client(next);
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_EQ(Mivo::platform::readWholeFile(file), std::optional<std::string>("the old file"));
    EXPECT_EQ(Mivo::platform::readWholeFile(list), std::optional<std::string>(""));
    server.release();
}

// Every limit has a setting; one that is not a whole number in its range keeps the
// default and says so, naming the setting and the value.
TEST(HttpLimits, EveryLimitHasASettingAndAValueOutOfRangeIsNamed) {
    auto log = std::make_shared<Mivo::platform::CaptureLogSink>();
    Mivo::platform::Services services;
    services.log = log;
    services.device.dataFolder = "/data/thirstytree";
    Mivo::platform::wire(std::move(services));
    // The part files under way are listed in the wired data folder.
    EXPECT_EQ(Mivo::platform::http::clientOptions(Mivo::platform::AppConfig{}).partFileList,
              std::filesystem::path("/data/thirstytree/downloads.parts"));
    using Get = std::function<long long(const ClientOptions&)>;
    struct Case {
        const char* key;
        Get get;
        long long fallback;
    };
    const std::vector<Case> cases = {
        {"http_connect_timeout_ms", [](const ClientOptions& o) { return o.connectTimeout.count(); }, 10000},
        {"http_stall_timeout_ms", [](const ClientOptions& o) { return o.stallTimeout.count(); }, 30000},
        {"http_low_speed_ms", [](const ClientOptions& o) { return o.lowSpeedWindow.count(); }, 30000},
        {"http_low_speed_bytes", [](const ClientOptions& o) { return static_cast<long long>(o.lowSpeedBytes); },
         1024},
        {"http_answer_timeout_ms", [](const ClientOptions& o) { return o.answerTimeout.count(); }, 60000},
        {"http_download_timeout_ms", [](const ClientOptions& o) { return o.downloadTimeout.count(); }, 1800000},
        {"http_max_bytes", [](const ClientOptions& o) { return static_cast<long long>(o.maxBytes); }, 67108864},
        {"http_max_answer_bytes", [](const ClientOptions& o) { return static_cast<long long>(o.maxAnswerBytes); },
         1048576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Mivo::platform::AppConfig::isKnownKey(c.key));
        log->clear();
        Mivo::platform::AppConfig config;
        EXPECT_EQ(c.get(Mivo::platform::http::clientOptions(config)), c.fallback);
        config.set(c.key, "777");
        EXPECT_EQ(c.get(Mivo::platform::http::clientOptions(config)), 777);
        EXPECT_TRUE(log->lines().empty());
        for (const std::string bad : {"0", "-5", "10 s", "99999999999999999999"}) {
            config.set(c.key, bad);
            log->clear();
            EXPECT_EQ(c.get(Mivo::platform::http::clientOptions(config)), c.fallback) << bad;
            EXPECT_EQ(log->count(std::string("setting ") + c.key + "=" + bad + " is not a whole number from 1 to " +
                                 (std::string(c.key).ends_with("_ms") ? "86400000" : std::to_string(SIZE_MAX / 2)) +
                                 "; " + std::to_string(c.fallback) + " is used"),
                      1u)
                << bad;
            EXPECT_EQ(log->lines().size(), 1u) << bad;
        }
    }

    // Unset, the answer limit is the configuration's bound, when that is one.
    for (const auto& [bound, limit] : std::vector<std::pair<std::string, std::size_t>>{
             {"4194304", 4194304}, {"0", 1048576}, {"big", 1048576}}) {
        Mivo::platform::AppConfig config;
        config.set("config_max_bytes", bound);
        EXPECT_EQ(Mivo::platform::http::clientOptions(config).maxAnswerBytes, limit) << bound;
        config.set("http_max_answer_bytes", "2048");
        EXPECT_EQ(Mivo::platform::http::clientOptions(config).maxAnswerBytes, 2048u) << bound;
    }
    Mivo::platform::wire(Mivo::platform::Services{});
}

}  // namespace
