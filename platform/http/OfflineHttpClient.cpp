/*
 * Answers every request with a failure: the three request methods differ only in the method name
 * they pass to refuse, and their form, headers and target file go unused.
 */
#include <mivo/platform/http/OfflineHttpClient.h>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform::http {

std::shared_ptr<Request> OfflineHttpClient::get(const std::string& url) { return refuse("GET", url); }

std::shared_ptr<Request> OfflineHttpClient::postForm(const std::string& url, const Form&, const Headers&) {
    return refuse("POST", url);
}

std::shared_ptr<Request> OfflineHttpClient::download(const std::string& url, const std::filesystem::path&) {
    return refuse("GET", url);
}

std::shared_ptr<Request> OfflineHttpClient::refuse(std::string method, const std::string& url) {
    if (!m_said) {
        m_said = true;
        log(LogLevel::Warning, "no HTTP client wired: requests fail");
    }
    auto request = std::make_shared<Request>(std::move(method), url);
    Response response;
    response.networkError = true;
    response.error = "no HTTP client wired";
    // Completed before it is returned, so callers get a request that is already over and need no
    // poll to see its error.
    request->complete(std::move(response));
    return request;
}

}  // namespace Mivo::platform::http
