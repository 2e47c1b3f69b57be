#include "platform/http/HttpClient.h"

// Placeholder until the libcurl client lands: every request fails as a network error.
namespace platform::http {
namespace {
class UnbuiltClient final : public HttpClient {
public:
    std::shared_ptr<Request> get(const std::string& url) override { return fail("GET", url); }
    std::shared_ptr<Request> postForm(const std::string& url, const Form&) override { return fail("POST", url); }
    void poll() override {}
    void wait(std::chrono::milliseconds) override {}
    std::size_t inFlight() const override { return 0; }

private:
    static std::shared_ptr<Request> fail(std::string method, const std::string& url) {
        auto r = std::make_shared<Request>(std::move(method), url);
        Response response;
        response.networkError = true;
        response.error = "no network layer";
        r->complete(std::move(response));
        return r;
    }
};
}  // namespace

std::shared_ptr<HttpClient> makeCurlClient(ClientOptions) { return std::make_shared<UnbuiltClient>(); }

}  // namespace platform::http
