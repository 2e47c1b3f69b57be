#pragma once

#include <memory>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/http/HttpClient.h>

namespace Mivo::platform::http {

// The HTTP client on libcurl's multi interface. Transfers move on only inside poll()
// and wait(), on the caller's thread; no thread of ours is involved (libcurl may
// resolve names on threads of its own).
//
// Only http and https are spoken: a URL with another scheme or none fails as a
// network error at the next poll, without libcurl ever seeing it. Redirects are
// followed (at most 10), and one that starts at https stays on https. Certificates
// and host names are always verified, against `ClientOptions::caBundle` when set
// (and not empty), else against the system's store.
// A connection not made within `ClientOptions::connectTimeout`, a transfer with no
// byte coming or going for `stallTimeout`, one that moves fewer than `lowSpeedBytes` in
// `lowSpeedWindow`, and one not done by its deadline end as a network error. A body
// (decoded) larger than its limit ends as a network error too, cut as it arrives; a
// poll takes at most 1 MiB of each body, so no frame waits on a large or compressed
// answer. Only gzip and deflate are taken, once; a body whose end is proven neither by
// its length nor by its last chunk is no answer.
class MIVO_EXPORT CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(ClientOptions options);
    // Cancels what is in flight: each such request completes as a network error.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<Request> get(const std::string& url) override;
    std::shared_ptr<Request> postForm(const std::string& url, const Form& form,
                                      const Headers& headers = {}) override;
    std::shared_ptr<Request> download(const std::string& url, const std::filesystem::path& file) override;
    void poll() override;
    void wait(std::chrono::milliseconds timeout) override;
    std::size_t inFlight() const override;

private:
    struct Transfer;
    struct State;

    std::shared_ptr<Request> start(const std::string& method, const std::string& url, std::string postBody,
                                   const std::filesystem::path& file, const Headers& headers = {});
    std::shared_ptr<Request> refuse(std::shared_ptr<Request> request, std::string error);
    void collectFinished();
    // Ends one transfer with libcurl's result and completes its request (a download's
    // once its file is settled).
    void finish(void* easy, int result);
    // Completes the downloads whose files are in place (or all, waiting).
    void settle(bool waitForAll);

    ClientOptions m_options;
    std::unique_ptr<State> m_state;
};

}  // namespace Mivo::platform::http
