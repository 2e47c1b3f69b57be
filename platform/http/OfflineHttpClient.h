#pragma once

#include <mivo/Export.h>
#include <mivo/platform/http/HttpClient.h>

namespace Mivo::platform::http {

// The client before one is wired: every request fails at once with a network error
// ("no HTTP client wired"), and the first says so in the log.
class MIVO_EXPORT OfflineHttpClient final : public HttpClient {
public:
    std::shared_ptr<Request> get(const std::string& url) override;
    std::shared_ptr<Request> postForm(const std::string& url, const Form& form,
                                      const Headers& headers = {}) override;
    std::shared_ptr<Request> download(const std::string& url, const std::filesystem::path& file) override;
    void poll() override {}
    void wait(std::chrono::milliseconds) override {}
    std::size_t inFlight() const override { return 0; }

private:
    std::shared_ptr<Request> refuse(std::string method, const std::string& url);

    bool m_said = false;
};

}  // namespace Mivo::platform::http
