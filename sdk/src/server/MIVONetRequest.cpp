#include <mivo/MIVONetRequest.h>

#include <mivo/platform/core/FileUtil.h>
#include <mivo/MIVOUtil.h>

namespace Mivo {

MIVONetRequest::MIVONetRequest(std::string url, std::string filename)
    : m_url(std::move(url)), m_filename(std::move(filename)) {}

bool MIVONetRequest::moveNext() {
    if (m_state == STATE_CREATED) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Download url " + m_url);
        // The body goes to the file as it arrives: nothing of it is held in memory.
        m_request = Mivo::platform::http::httpClient().download(m_url, m_filename);
        m_state = STATE_WAITING;
        offer(Mivo::platform::WaitUntil{[request = m_request] { return request->done(); }});
        return true;
    }
    if (m_state != STATE_WAITING) return false;

    m_state = STATE_FINISHED;
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Download url " + m_url + " return ");
    const Mivo::platform::http::Response& response = m_request->response();
    if (response.failed()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "FerrowNetLoader netRequest error " + response.error);
    } else {
        if (m_filename.empty() || !response.fileError.empty()) {
            // The body is lost with the task; the old file, if any, stays as it was.
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                              "Download file can not save file " + m_filename + ": " +
                                  (m_filename.empty() ? std::string("no file name") : response.fileError));
            return false;
        }
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Download file save file " + m_filename);
    }
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "Download file return call");
    return false;
}

}  // namespace Mivo
