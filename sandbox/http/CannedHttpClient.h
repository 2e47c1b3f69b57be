#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/http/HttpClient.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::http {

// A client that answers from a table instead of a network: for tests and fuzzers that
// look at what is done with an answer. A request completes at the first poll after it
// was made, with the next answer queued for its URL (or, with none queued, a network
// error "no answer for <url>"). Every request is recorded with its body and the header
// fields the caller added. An answer is handed over as queued, its status and header
// fields included (a 304 with no body, an ETag).
class MIVO_EXPORT CannedHttpClient final : public HttpClient {
public:
    struct Sent {
        std::string method;
        std::string url;
        std::string body;  // the encoded form of a POST
        Headers headers;   // the header fields the caller added
    };

    void answer(const std::string& url, Response response) { m_answers[url].push_back(std::move(response)); }
    // A 200 answer with this body.
    void answerBody(const std::string& url, std::string body);
    const std::vector<Sent>& sent() const { return m_sent; }

    std::shared_ptr<Request> get(const std::string& url) override;
    std::shared_ptr<Request> postForm(const std::string& url, const Form& form,
                                      const Headers& headers = {}) override;
    // The answer's body is written to the file (through its part file) when it is not a failure.
    std::shared_ptr<Request> download(const std::string& url, const std::filesystem::path& file) override;
    void poll() override;
    void wait(std::chrono::milliseconds) override { poll(); }
    std::size_t inFlight() const override { return m_pending.size(); }

private:
    std::shared_ptr<Request> start(std::string method, const std::string& url, std::string body, Headers headers = {});

    std::map<std::string, std::deque<Response>> m_answers;
    std::vector<std::shared_ptr<Request>> m_pending;
    std::map<const Request*, std::filesystem::path> m_downloads;
    std::vector<Sent> m_sent;
};

}  // namespace Mivo::sandbox::http
