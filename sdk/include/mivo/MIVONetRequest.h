#pragma once

#include <memory>
#include <string>

#include <mivo/platform/core/StepTask.h>
#include <mivo/platform/http/HttpClient.h>

namespace Mivo {

// The download task of MIVOUtil::netRequest: fetches url with GET and writes the body,
// as raw bytes, to the file filename. The caller learns the outcome from the file and
// the log only.
//
// A failed request (no answer, or an HTTP error status) writes no file and leaves an
// existing one untouched; so does a body that cannot be written, and one larger than
// the HTTP client's limit ("http_max_bytes", 64 MiB). The body goes to a part file
// beside the file as it arrives (never whole into memory) and is renamed over the file
// once complete, so a crash never leaves half a file.
class MIVONetRequest final : public Mivo::platform::StepTask {
public:
    static constexpr int STATE_CREATED = 0;
    static constexpr int STATE_WAITING = 1;
    static constexpr int STATE_FINISHED = -1;

    MIVONetRequest(std::string url, std::string filename);

    const std::string& url() const { return m_url; }
    const std::string& filename() const { return m_filename; }
    // The running request, kept between the two steps; null before the first step.
    const std::shared_ptr<Mivo::platform::http::Request>& request() const { return m_request; }
    // 0 before the first step, 1 while waiting for the request, -1 when finished.
    int state() const { return m_state; }

    std::string name() const override { return "netRequest"; }

protected:
    bool moveNext() override;

private:
    static inline const std::string TAG = "MIVOUtil";

    std::string m_url;
    std::string m_filename;
    std::shared_ptr<Mivo::platform::http::Request> m_request;
    int m_state = STATE_CREATED;
};

}  // namespace Mivo
