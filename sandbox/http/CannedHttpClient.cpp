/*
 * Answers requests from queues kept per URL. Making a request only records it and puts it on the
 * pending list; `poll` then pairs each pending request with the next answer for its URL, writes
 * downloads to their files and completes it.
 */
#include <mivo/sandbox/http/CannedHttpClient.h>

#include <mivo/platform/core/FileUtil.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::http {

void CannedHttpClient::answerBody(const std::string& url, std::string body) {
    Response r;
    r.status = 200;
    r.body = std::move(body);
    answer(url, std::move(r));
}

std::shared_ptr<Request> CannedHttpClient::get(const std::string& url) { return start("GET", url, {}); }

std::shared_ptr<Request> CannedHttpClient::postForm(const std::string& url, const Form& form, const Headers& headers) {
    return start("POST", url, encodeForm(form), headers);
}

std::shared_ptr<Request> CannedHttpClient::start(std::string method, const std::string& url, std::string body,
                                                 Headers headers) {
    // `method` is copied here because the next line moves it into the request.
    m_sent.push_back(Sent{method, url, std::move(body), std::move(headers)});
    auto request = std::make_shared<Request>(std::move(method), url);
    m_pending.push_back(request);
    return request;
}

std::shared_ptr<Request> CannedHttpClient::download(const std::string& url, const std::filesystem::path& file) {
    auto request = start("GET", url, {});
    // Keyed by the request's address, which stays valid because the pending list holds the
    // request; `poll` erases the entry before completing it.
    m_downloads.emplace(request.get(), file);
    return request;
}

void CannedHttpClient::poll() {
    std::vector<std::shared_ptr<Request>> due;
    // The list is taken whole first, so a request made while another completes waits for the next
    // poll and does not disturb this loop.
    due.swap(m_pending);
    for (const auto& request : due) {
        auto it = m_answers.find(request->url());
        if (it == m_answers.end() || it->second.empty()) {
            Response r;
            r.networkError = true;
            r.error = "no answer for " + request->url();
            m_downloads.erase(request.get());
            request->complete(std::move(r));
            continue;
        }
        // Each answer serves one request, in queue order: with two queued for a URL, a third
        // request gets the network error.
        Response r = std::move(it->second.front());
        it->second.pop_front();
        // Counted before a download's body is cleared, so the size is still reported.
        r.bodyBytes = r.body.size();
        if (auto file = m_downloads.find(request.get()); file != m_downloads.end()) {
            // A failed answer leaves the file unwritten, and its body is dropped all the same.
            if (!r.failed()) Mivo::platform::writeFileAtomically(file->second, r.body, &r.fileError);
            r.body.clear();
        }
        m_downloads.erase(request.get());
        request->complete(std::move(r));
    }
}

}  // namespace Mivo::sandbox::http
