// Header fields both ways through the libcurl client: a caller's own fields go out with a
// form post (and only well-formed ones), and the final answer's fields come back, with
// the status of a 304.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <mivo/platform/http/CurlHttpClient.h>
#include "tests/support/LoopbackHttpsServer.h"

namespace httpheaderstest {

using namespace std::chrono_literals;
using Mivo::platform::http::CurlHttpClient;
using Mivo::platform::http::Headers;
using Mivo::platform::http::Request;
using testsupport::LoopbackHttpsServer;

bool finish(Mivo::platform::http::HttpClient& client, const Request& request) {
    // Bounds the whole drive at about 5 s, so a request that never ends fails the caller's ASSERT
    // instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!request.done() && std::chrono::steady_clock::now() < deadline) client.wait(50ms);
    return request.done();
}

class HttpHeadersTest : public ::testing::Test {
protected:
    LoopbackHttpsServer m_server;
    // Built after m_server, whose bundle path it reads, and destroyed before it.
    CurlHttpClient m_client{Mivo::platform::http::ClientOptions{m_server.caBundlePath().string()}};
};

TEST_F(HttpHeadersTest, ACallersFieldsGoOutAndTheAnswersComeBack) {
    // Answers 304 to the ETag it gave, else 200 with it: as a static file server does.
    m_server.answerWith("POST", "/config", [](const LoopbackHttpsServer::Received& r) {
        LoopbackHttpsServer::Reply reply;
        // Set before the branch, so the 304 carries the ETag too. The blanks around 7 are there to
        // be trimmed by the client.
        reply.headers = {{"ETag", "W/\"5f-1a\""}, {"X-Config-Version", " 7 "}};
        // Only an exact match of the whole tag, with its W/ prefix and quotes, counts as
        // unchanged.
        if (r.header("if-none-match") == "W/\"5f-1a\"") {
            reply.status = 304;
        } else {
            reply.body = "{}";
        }
        return reply;
    });

    auto first = m_client.postForm(m_server.url("/config"), {{"a", "b"}});
    ASSERT_TRUE(finish(m_client, *first));
    const auto& fresh = first->response();
    EXPECT_EQ(fresh.status, 200);
    EXPECT_EQ(fresh.body, "{}");
    EXPECT_EQ(fresh.header("etag"), "W/\"5f-1a\"") << "names are compared without case";
    EXPECT_EQ(fresh.header("X-Config-Version"), "7") << "values are trimmed";
    // A missing field is nullopt, which keeps it apart from one sent with an empty value.
    EXPECT_EQ(fresh.header("X-Missing"), std::nullopt);

    // Sends back the tag from the first answer, which moves the server to its 304 branch.
    auto second = m_client.postForm(m_server.url("/config"), {{"a", "b"}}, Headers{{"If-None-Match", "W/\"5f-1a\""}});
    ASSERT_TRUE(finish(m_client, *second));
    const auto& unchanged = second->response();
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_FALSE(unchanged.failed()) << "a 304 is an answer, not an error";
    EXPECT_EQ(unchanged.body, "");
    EXPECT_EQ(unchanged.header("ETag"), "W/\"5f-1a\"");

    const auto received = m_server.received();
    ASSERT_EQ(received.size(), 2u);
    // On the server's side a missing field reads as an empty string, so this shows that the first
    // request carried no tag and the client added none.
    EXPECT_EQ(received[0].header("If-None-Match"), "");
    EXPECT_EQ(received[1].header("If-None-Match"), "W/\"5f-1a\"");
    EXPECT_EQ(received[1].contentType, "application/x-www-form-urlencoded") << "the form's own fields stay";
    EXPECT_EQ(received[1].body, "a=b");
}

// Each bad field must fail the whole request; dropping the field and sending the rest would not
// pass.
TEST_F(HttpHeadersTest, AFieldThatWouldChangeTheRequestIsRefusedBeforeAnythingIsSent) {
    m_server.answer("POST", "/config", 200, "{}");
    struct Case {
        const char* what;
        Headers headers;
        std::string error;
    };
    // Sent as it stands, the first value would end its line at the CR LF and turn "X-Admin: 1"
    // into a field of its own. The colon would likewise move the end of the name, from "X-A: b" to
    // "X-A".
    const std::vector<Case> cases = {
        {"a line break in the value", {{"If-None-Match", "\"a\"\r\nX-Admin: 1"}},
         "the value of the header field If-None-Match holds a control character"},
        {"a colon in the name", {{"X-A: b", "c"}}, "the header field name \"X-A: b\" is not allowed"},
        {"no name", {{"", "c"}}, "a header field without a name is not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = m_client.postForm(m_server.url("/config"), {{"a", "b"}}, c.headers);
        EXPECT_FALSE(request->done()) << "it completes at a poll, as every request does";
        ASSERT_TRUE(finish(m_client, *request));
        // Reported as a network error although no connection was tried, so callers need no
        // separate path for it.
        EXPECT_TRUE(request->response().networkError);
        EXPECT_EQ(request->response().error, c.error);
    }
    // Counted after all the cases: not one of the three requests reached the server, not even
    // without its bad field.
    EXPECT_EQ(m_server.receivedCount(), 0u);
}

}  // namespace httpheaderstest
