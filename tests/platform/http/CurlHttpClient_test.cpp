/*
 * Exercises the libcurl client against servers on loopback, so TLS, redirects and status lines are
 * real. A test sets the server's answers, starts a request, which does no more than queue it, and
 * then drives the client with poll or wait until the request reports done; the response is read
 * after that. Checks look at both ends: the Response the caller gets, and the requests the server
 * recorded, which show what did or did not go out. The last two tests go through the globally
 * wired client instead, one driven by engine frames and one with nothing wired.
 */
#include <mivo/platform/http/CurlHttpClient.h>
#include <mivo/platform/http/HttpPollSystem.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/Engine.h>
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Mivo::platform::http::ClientOptions;
using Mivo::platform::http::CurlHttpClient;
using Mivo::platform::http::HttpClient;
using Mivo::platform::http::Request;
using Mivo::platform::http::Response;
using testsupport::LoopbackHttpsServer;
using ::testing::HasSubstr;

// Drives the client until the request is done, for a few seconds at most.
bool finish(HttpClient& client, const Request& request) {
    // One deadline for the whole loop, on the steady clock so that a change of the system time
    // cannot stretch or cut it.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!request.done() && std::chrono::steady_clock::now() < deadline) client.wait(50ms);
    // Asked again because the loop also ends at the deadline; false then means the request is
    // still under way.
    return request.done();
}

// Drives the client until `done` holds, for a few seconds at most.
template <typename Done>
bool driveUntil(HttpClient& client, Done done) {
    // The condition may depend on the server's state, such as heldCount(), which does not complete
    // a request here, so the waits are short and the condition is asked again after each.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < deadline) client.wait(20ms);
    // Evaluates the condition once more, so it must give the same answer when asked twice.
    return done();
}

// The bundle's path is the client's only trust setting here. It vouches for this server alone: a
// client given one server's bundle refuses another's certificate.
ClientOptions trusting(const LoopbackHttpsServer& server) { return ClientOptions{server.caBundlePath().string()}; }

// The server is made first, so the client (and its kept-alive connections) goes first.
class CurlHttpClientTest : public ::testing::Test {
protected:
    // Returns the response by value, since the request handle ends with this call. EXPECT is used
    // because ASSERT needs a function returning void, so after a timeout the caller still goes on
    // to its own checks.
    Response fetch(const std::string& url) {
        auto request = m_client.get(url);
        EXPECT_TRUE(finish(m_client, *request)) << url;
        return request->response();
    }

    LoopbackHttpsServer m_server;
    // Reads the bundle path from m_server, so the declaration order matters at construction too:
    // members are initialised from top to bottom.
    CurlHttpClient m_client{trusting(m_server)};
};

TEST_F(CurlHttpClientTest, GetReturnsTheBodyBytesExactly) {
    std::string bytes;
    // 4096 is 16 times 256, so the full range of byte values goes by 16 times.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i % 256);  // every byte value, NULs included
    m_server.answer("GET", "/file.bin", 200, bytes, "application/octet-stream");

    // The query goes with the request, but the server finds its answer, and records the path,
    // without it: "/file.bin?v=2" is received as "/file.bin".
    auto request = m_client.get(m_server.url("/file.bin?v=2"));
    // get() never completes a request itself; that is left to poll and wait, so the request counts
    // as in flight here.
    EXPECT_FALSE(request->done());
    EXPECT_EQ(m_client.inFlight(), 1u);
    ASSERT_TRUE(finish(m_client, *request));

    const Response& r = request->response();
    EXPECT_FALSE(r.networkError);
    EXPECT_FALSE(r.httpError);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.error, "");
    // The sizes are compared separately so that a failure prints two numbers; the comparison below
    // is a plain bool, which keeps 4096 raw bytes out of the message.
    EXPECT_EQ(r.body.size(), bytes.size());
    EXPECT_TRUE(r.body == bytes);
    EXPECT_EQ(m_client.inFlight(), 0u);
    // ASSERT, because the lines below index the first entry.
    ASSERT_EQ(m_server.receivedCount(), 1u);
    EXPECT_EQ(m_server.received()[0].method, "GET");
    EXPECT_EQ(m_server.received()[0].path, "/file.bin");
}

TEST_F(CurlHttpClientTest, CompressedAnswersArriveDecoded) {
    // Filled with whole rows until 200000 bytes are reached: a row is 53 bytes, so 3774 rows give
    // 200022. Text this repetitive compresses well.
    std::string text;
    while (text.size() < 200000) text += "{\"place\":\"levelend_it\",\"sources\":[\"Admob\",\"TopOn\"]},\n";
    m_server.answer("GET", "/adcfg.json", 200, text, "application/json");

    const Response r = fetch(m_server.url("/adcfg.json"));
    EXPECT_FALSE(r.failed()) << r.error;
    EXPECT_TRUE(r.body == text);
    // The body check would also pass on an answer sent plain, so the client's offer of gzip is
    // checked as well.
    EXPECT_THAT(m_server.received().at(0).header("Accept-Encoding"), HasSubstr("gzip"));
}

TEST_F(CurlHttpClientTest, PostSendsTheEncodedFormWithItsContentType) {
    m_server.answer("POST", "/appserver/index.php/GetGBConfig", 200, "{\"channel\":\"x\"}", "application/json");
    // The values cover bytes outside ASCII, a blank and an empty value. The two Chinese characters
    // are three UTF-8 bytes each, the blank becomes a plus, and the empty value still sends
    // "channel=".
    const Mivo::platform::http::Form form{{"did", "0123abcd"}, {"package_name", "水树 game"}, {"channel", ""}, {"os", "Android"}};

    auto request = m_client.postForm(m_server.url("/appserver/index.php/GetGBConfig"), form);
    EXPECT_EQ(request->method(), "POST");
    ASSERT_TRUE(finish(m_client, *request));

    EXPECT_FALSE(request->response().failed()) << request->response().error;
    EXPECT_EQ(request->response().body, "{\"channel\":\"x\"}");
    const auto received = m_server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].body, "did=0123abcd&package_name=%E6%B0%B4%E6%A0%91+game&channel=&os=Android");
    // The literal above fixes the format on the wire; this line ties the client to encodeForm, so
    // that the two cannot drift apart.
    EXPECT_EQ(received[0].body, Mivo::platform::http::encodeForm(form));
}

TEST_F(CurlHttpClientTest, ErrorStatusesAreHttpErrorsWithTheStatusLineAndTheBody) {
    m_server.answer("GET", "/broken", 500, "server fault", "text/plain");
    m_server.answer("POST", "/forbidden", 403, "<h1>no</h1>", "text/html");
    struct Case {
        std::string path;
        bool post;
        long status;
        std::string error;
        std::string body;
    };
    // No answer is set for /missing: the 404 and its text are the server's own reply to an unknown
    // path.
    const std::vector<Case> cases{
        {"/missing", false, 404, "HTTP/1.1 404 Not Found", "no such page: /missing"},
        {"/broken", false, 500, "HTTP/1.1 500 Internal Server Error", "server fault"},
        {"/forbidden", true, 403, "HTTP/1.1 403 Forbidden", "<h1>no</h1>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = c.post ? m_client.postForm(m_server.url(c.path), {{"a", "b"}}) : m_client.get(m_server.url(c.path));
        ASSERT_TRUE(finish(m_client, *request));
        const Response& r = request->response();
        // An answer that arrived with an error status is an httpError and never a networkError as
        // well; failed() covers both kinds, and the body stays readable.
        EXPECT_TRUE(r.httpError);
        EXPECT_FALSE(r.networkError);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST_F(CurlHttpClientTest, NothingListeningIsANetworkError) {
    // A port with no listener, so the connection itself fails and no TLS or HTTP follows.
    const int port = LoopbackHttpsServer::closedPort();
    const Response r = fetch("https://127.0.0.1:" + std::to_string(port) + "/appserver/index.php/GetADConfig");
    EXPECT_TRUE(r.networkError);
    EXPECT_FALSE(r.httpError);
    // No status line ever came, so the status stays 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.error, HasSubstr("127.0.0.1 port " + std::to_string(port)));
    EXPECT_EQ(r.body, "");
}

// Uses its own clients instead of the fixture's, since the trust settings are what varies. Every
// refusal must come during the TLS handshake, before the request is sent.
TEST(CurlHttpClientCertificates, ACertificateNotTrustedOrForAnotherNameIsRefused) {
    LoopbackHttpsServer server;
    server.answer("GET", "/", 200, "secret");
    // Lends only its bundle, which is valid but for the wrong server; no request goes to it.
    LoopbackHttpsServer stranger;
    LoopbackHttpsServer elsewhere(LoopbackHttpsServer::Options{false, "elsewhere.test", "DNS:elsewhere.test"});
    elsewhere.answer("GET", "/", 200, "secret");
    testsupport::TempDir dir;

    struct Case {
        std::string what;
        ClientOptions options;
        std::string url;
        std::string errorMentions;
    };
    const std::vector<Case> cases{
        {"the system's store does not know it", ClientOptions{}, server.url("/"), "certificate"},
        {"the bundle holds another server's", trusting(stranger), server.url("/"), "certificate"},
        {"trusted, but for another name", trusting(elsewhere), elsewhere.url("/"), "127.0.0.1"},
        {"the bundle file is missing", ClientOptions{(dir / "none.pem").string()}, server.url("/"), "none.pem"},
        {"an empty bundle setting is the system's store", ClientOptions{""}, server.url("/"), "self-signed certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new client for each case, so no kept-alive connection from an earlier case can skip
        // the certificate check.
        CurlHttpClient client(c.options);
        auto request = client.get(c.url);
        ASSERT_TRUE(finish(client, *request));
        const Response& r = request->response();
        EXPECT_TRUE(r.networkError);
        EXPECT_THAT(r.error, HasSubstr(c.errorMentions));
        EXPECT_EQ(r.body, "");
    }
    // Neither server saw a request: the refusal came before the path or any header was sent, not
    // after reading the answer.
    EXPECT_EQ(server.receivedCount(), 0u);
    EXPECT_EQ(elsewhere.receivedCount(), 0u);

    // The same server, trusted, answers: the refusals were the certificate's.
    CurlHttpClient client(trusting(server));
    auto request = client.get(server.url("/"));
    ASSERT_TRUE(finish(client, *request));
    EXPECT_FALSE(request->response().failed()) << request->response().error;
    EXPECT_EQ(request->response().body, "secret");
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedToTheLastAnswer) {
    // Redirects to an absolute URL, while /gone below uses a bare path that the client must
    // resolve against the current server.
    m_server.answerWith("GET", "/old", [this](const auto&) { return LoopbackHttpsServer::Reply::redirect(302, m_server.url("/new")); });
    m_server.answer("GET", "/new", 200, "moved here");
    m_server.answerWith("GET", "/gone", [](const auto&) { return LoopbackHttpsServer::Reply::redirect(301, "/nowhere"); });

    const Response moved = fetch(m_server.url("/old"));
    EXPECT_FALSE(moved.failed()) << moved.error;
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "moved here");

    // The error is the final answer's status line, not the redirect's.
    const Response gone = fetch(m_server.url("/gone"));
    EXPECT_TRUE(gone.httpError);
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.error, "HTTP/1.1 404 Not Found");

    // A form answered with 302 is followed with a GET, as browsers do.
    m_server.answerWith("POST", "/form", [](const auto&) { return LoopbackHttpsServer::Reply::redirect(302, "/new"); });
    auto posted = m_client.postForm(m_server.url("/form"), {{"k", "v"}});
    ASSERT_TRUE(finish(m_client, *posted));
    EXPECT_EQ(posted->response().body, "moved here");

    // Method and path of each request in order of arrival. Three fetches of two hops give six
    // entries, and the last pair shows the POST turning into a GET.
    std::vector<std::string> requests;
    for (const auto& r : m_server.received()) requests.push_back(r.method + " " + r.path);
    EXPECT_EQ(requests, (std::vector<std::string>{"GET /old", "GET /new", "GET /gone", "GET /nowhere", "POST /form",
                                                  "GET /new"}));
}

TEST_F(CurlHttpClientTest, AtMostTenRedirectsAreFollowed) {
    // Redirects to itself, so only the client's own limit can end the chain.
    m_server.answerWith("GET", "/loop", [](const auto&) { return LoopbackHttpsServer::Reply::redirect(302, "/loop"); });
    const Response r = fetch(m_server.url("/loop"));
    // The eleventh answer is one more 302, which is not followed. Each hop was answered, yet the
    // result is a network error without a body, not an httpError with status 302.
    EXPECT_TRUE(r.networkError);
    EXPECT_THAT(r.error, HasSubstr("10"));
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(m_server.receivedCount(), 11u);  // the first request and ten redirects
}

TEST_F(CurlHttpClientTest, ARedirectMayLeaveHttpForHttpsButNeverHttpsForHttp) {
    // The first option makes this server speak http without TLS, so the names for a certificate
    // stay empty.
    LoopbackHttpsServer plain(LoopbackHttpsServer::Options{true, {}, {}});
    CurlHttpClient client(trusting(m_server));  // goes before the plain server, with its connection to it
    m_server.answer("GET", "/landing", 200, "safe");
    plain.answerWith("GET", "/up", [this](const auto&) { return LoopbackHttpsServer::Reply::redirect(301, m_server.url("/landing")); });
    m_server.answerWith("GET", "/down", [&plain](const auto&) { return LoopbackHttpsServer::Reply::redirect(302, plain.url("/landing")); });
    // The target of the downgrade exists and would answer, so a client that followed the redirect
    // would return this body instead of failing.
    plain.answer("GET", "/landing", 200, "in the clear");
    plain.answerWith("GET", "/ftp", [](const auto&) { return LoopbackHttpsServer::Reply::redirect(302, "ftp://127.0.0.1:1/x"); });

    // The fixture's fetch would use m_client, which outlives the plain server; this one uses the
    // local client.
    auto fetchHere = [&client](const std::string& url) {
        auto request = client.get(url);
        EXPECT_TRUE(finish(client, *request)) << url;
        return request->response();
    };
    const Response up = fetchHere(plain.url("/up"));
    EXPECT_FALSE(up.failed()) << up.error;
    EXPECT_EQ(up.body, "safe");

    const Response down = fetchHere(m_server.url("/down"));
    EXPECT_TRUE(down.networkError);
    EXPECT_EQ(down.error, "redirect to " + plain.url("/landing") + " refused: a request made with https stays on https");
    EXPECT_EQ(down.body, "");
    // Nor does one from http lead out of http and https.
    const Response ftp = fetchHere(plain.url("/ftp"));
    EXPECT_TRUE(ftp.networkError);
    EXPECT_EQ(ftp.error, "redirect to ftp://127.0.0.1:1/x refused: only http and https are allowed");

    std::vector<std::string> paths;
    for (const auto& r : plain.received()) paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/up", "/ftp"}));  // the downgrade never reached it
}

// A URL's scheme is checked when the request is handled, so a refused one still goes through the
// usual queue and completes at a poll.
TEST_F(CurlHttpClientTest, OnlyHttpAndHttpsAreSpoken) {
    testsupport::TempDir dir;
    {
        // The inner block closes the stream, so the text is on file before a URL points at it.
        std::ofstream out(dir / "settings.db", std::ios::binary);
        out << "local file";
    }
    // The port of a live server, so an attempt under another scheme would reach something that can
    // be noticed.
    const std::string port = std::to_string(m_server.port());
    const std::vector<std::string> urls{
        "file://" + (dir / "settings.db").string(),
        "FILE://" + (dir / "settings.db").string(),
        "ftp://127.0.0.1:" + port + "/",
        "gopher://127.0.0.1:" + port + "/",
        "dict://127.0.0.1:" + port + "/",
        "127.0.0.1:" + port + "/",  // no scheme: not guessed as http
        "//127.0.0.1:" + port + "/",
        "",
    };
    std::vector<std::shared_ptr<Request>> requests;
    for (const auto& url : urls) requests.push_back(m_client.get(url));
    requests.push_back(m_client.postForm("file://" + (dir / "settings.db").string(), {{"a", "b"}}));
    // Eight GETs and one POST, all counted as in flight although none of them will be sent.
    EXPECT_EQ(m_client.inFlight(), requests.size());

    // A single poll without waiting is enough, because a refusal needs no network.
    m_client.poll();
    for (const auto& request : requests) {
        SCOPED_TRACE(request->url());
        ASSERT_TRUE(request->done());
        EXPECT_TRUE(request->response().networkError);
        EXPECT_EQ(request->response().status, 0);
        EXPECT_EQ(request->response().body, "");
        // Refused by the client itself, not by the network layer after trying.
        EXPECT_THAT(request->response().error, HasSubstr("only http and https"));
    }
    EXPECT_EQ(m_client.inFlight(), 0u);
    EXPECT_EQ(m_server.receivedCount(), 0u);

    // Upper-case http schemes are still http.
    m_server.answer("GET", "/", 200, "ok");
    const Response r = fetch("HTTPS://127.0.0.1:" + port + "/");
    EXPECT_FALSE(r.failed()) << r.error;
}

TEST_F(CurlHttpClientTest, RequestsInFlightCompleteIndependently) {
    // The server takes this request but keeps back its answer until release().
    m_server.hold("GET", "/slow", 200, "at last");
    m_server.answer("GET", "/a", 200, "A");
    m_server.answer("POST", "/b", 200, "B");
    m_server.answer("GET", "/c", 404, "C");

    auto slow = m_client.get(m_server.url("/slow"));
    // Waits until the server has the slow request, so the three that follow really run beside an
    // open one.
    ASSERT_TRUE(driveUntil(m_client, [&] { return m_server.heldCount() == 1; }));
    auto a = m_client.get(m_server.url("/a"));
    auto b = m_client.postForm(m_server.url("/b"), {{"k", "v"}});
    auto c = m_client.get(m_server.url("/c"));
    EXPECT_EQ(m_client.inFlight(), 4u);

    ASSERT_TRUE(driveUntil(m_client, [&] { return a->done() && b->done() && c->done(); }));
    EXPECT_EQ(a->response().body, "A");
    EXPECT_EQ(b->response().body, "B");
    EXPECT_TRUE(c->response().httpError);
    EXPECT_EQ(c->response().body, "C");
    // Started first and still open: the later requests did not queue behind it.
    EXPECT_FALSE(slow->done());
    EXPECT_EQ(m_client.inFlight(), 1u);

    m_server.release();
    ASSERT_TRUE(finish(m_client, *slow));
    EXPECT_EQ(slow->response().body, "at last");
    EXPECT_EQ(m_client.inFlight(), 0u);
}

TEST(CurlHttpClientIdle, PollAndWaitWithNothingInFlightAreHarmless) {
    // Needs no server, as nothing is requested. Coming back from each call is the main check here.
    CurlHttpClient client(ClientOptions{});
    for (int i = 0; i < 3; ++i) client.poll();
    client.wait(0ms);
    client.wait(10ms);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(CurlHttpClientLifetime, DestroyingTheClientCancelsWhatIsInFlight) {
    LoopbackHttpsServer server;
    server.hold("GET", "/slow", 200, "never read");
    // The handles are declared outside the block so that they outlive the client and can be asked
    // afterwards.
    std::shared_ptr<Request> held;
    std::shared_ptr<Request> refused;
    {
        CurlHttpClient client(trusting(server));
        held = client.get(server.url("/slow"));
        // Must end with its own refusal text, not with the "cancelled" that the held request gets.
        refused = client.get("ftp://127.0.0.1/");
        ASSERT_TRUE(driveUntil(client, [&] { return server.heldCount() == 1; }));
        // Without a request still open here, the destructor would have nothing to cancel.
        ASSERT_FALSE(held->done());
    }
    // Cancelling marks the request done, so a caller that loops until done() does not spin on a
    // client that is gone.
    ASSERT_TRUE(held->done());
    EXPECT_TRUE(held->response().networkError);
    EXPECT_THAT(held->response().error, HasSubstr("cancelled"));
    ASSERT_TRUE(refused->done());
    EXPECT_THAT(refused->response().error, HasSubstr("only http and https"));
}

class HttpClientServices : public testsupport::EngineFixture {};

TEST_F(HttpClientServices, ThePollSystemCompletesTheWiredClientsRequestsInTheFrame) {
    LoopbackHttpsServer server;
    server.answer("GET", "/ping", 200, "pong");
    Mivo::platform::http::wireHttpClient(Mivo::platform::http::makeCurlClient(trusting(server)));
    // From here each engine frame polls the wired client; the test itself calls neither poll nor
    // wait.
    m_engine->addSystem(std::make_shared<Mivo::platform::http::HttpPollSystem>());

    auto request = Mivo::platform::http::httpClient().get(server.url("/ping"));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!request->done() && std::chrono::steady_clock::now() < deadline) {
        frames(1);
        std::this_thread::sleep_for(1ms);  // the loopback server's turn; nothing but the frame polls
    }
    ASSERT_TRUE(request->done());
    EXPECT_EQ(request->response().body, "pong");
    Mivo::platform::http::wireHttpClient(nullptr);  // before the server goes
}

TEST_F(HttpClientServices, WithNoClientWiredRequestsFailAtOnceAndNoneIsWiredOnFirstUse) {
    LoopbackHttpsServer server;
    server.answer("GET", "/ping", 200, "pong");
    Mivo::platform::http::wireHttpClient(nullptr);
    // A client built on demand from these settings could reach the server, so the zero count below
    // really shows that none was built.
    services().config.set("ca_bundle", server.caBundlePath().string());

    auto request = Mivo::platform::http::httpClient().get(server.url("/ping"));
    // Done without any poll, unlike a request to a wired client: with no client there is nothing
    // that could complete it later.
    ASSERT_TRUE(request->done());
    EXPECT_TRUE(request->response().networkError);
    EXPECT_EQ(request->response().error, "no HTTP client wired");
    EXPECT_EQ(Mivo::platform::http::wiredHttpClient(), nullptr);
    EXPECT_EQ(server.receivedCount(), 0u) << "nothing went out";
}

}  // namespace
