#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/platform/core/StepTask.h>
#include <mivo/platform/http/HttpClient.h>

namespace Mivo {

// The publisher's configuration server and what both configuration refreshes do
// alike. Its host is the app setting "server_host" (a name, or name:port); only the
// scheme and the paths are fixed here. A static class.
class MIVOServer {
public:
    static inline const std::string PATH_GBCONFIG = "/appserver/index.php/GetGBConfig";
    static inline const std::string PATH_ADCONFIG = "/appserver/index.php/GetADConfig";
    // The form field that carries the stored copy's ETag beside "If-None-Match", for a
    // server that reads forms rather than headers (one that knows neither ignores it).
    static inline const std::string FIELD_ETAG = "etag";
    // A request that gets no answer, or an answer of 429 or 5xx, is made again up to this
    // many times, the n-th time after a pause of half of RETRY_SECONDS * 2^(n-1) plus a
    // random part of up to as much again: players whose requests failed together (the
    // server was down) do not all come back in the same second.
    static constexpr int RETRIES = 2;
    static constexpr double RETRY_SECONDS = 2.0;

    // "https://" + host + path.
    static std::string url(const std::string& path);
    // The settings key that holds the ETag of the copy stored under storedKey.
    static std::string etagKey(const std::string& storedKey) { return storedKey + "_etag"; }
    // The ETag the server gave with the copy stored under storedKey, when that copy is
    // still the one it was given with.
    static std::optional<std::string> storedEtag(const std::string& storedKey);
    // Whether a text may be kept and sent back as an ETag: [W/]"..." of visible ASCII (or
    // bytes above it), at most 256 bytes.
    static bool isEtag(const std::string& text);

    enum class Answer {
        Failed,        // no answer, or an HTTP error status
        NoBody,        // an answer without a body text
        SameAsStored,  // exactly the copy stored under the key, or 304 to the copy's ETag
        New,           // a body to take
    };
    // Sorts an ended configuration request against the copy stored under storedKey,
    // writing, under tag, the line of its outcome (a new body's with its secrets masked).
    // A 304 counts as the stored copy only when the request named that copy's ETag.
    static Answer classify(const Mivo::platform::http::Response& response, const std::string& storedKey,
                           const std::string& tag, const std::optional<std::string>& sentEtag = std::nullopt);

    // One configuration request of a refresh task, with its retries: the device form
    // posted to the path, conditional on the stored copy's ETag when there is one.
    class Exchange {
    public:
        Exchange(std::string path, std::string storedKey, std::string tag);

        // Moves the exchange on in a step of `task`: sends, waits for the answer, pauses
        // before another attempt. True while it waits (the task has yielded its wait);
        // false once the last answer is in, in the same step it came.
        bool advance(Mivo::platform::FunctionTask& task, const std::optional<std::string>& channel);
        // The last answer; meaningful once advance has returned false.
        const Mivo::platform::http::Response& response() const { return m_request->response(); }
        // classify() of the last answer.
        Answer classify() const;
        // Stores the answer's body under the key, with its ETag (or none, when it gave none).
        void store() const;
        // Requests made so far.
        int attempts() const { return m_attempts; }

    private:
        void send(Mivo::platform::FunctionTask& task, const std::optional<std::string>& channel);

        std::string m_path;
        std::string m_storedKey;
        std::string m_tag;
        enum class Phase { Idle, Waiting, Pausing, Done } m_phase = Phase::Idle;
        std::shared_ptr<Mivo::platform::http::Request> m_request;
        std::optional<std::string> m_sentEtag;
        int m_attempts = 0;
    };

    // Keeps, beside the copy stored under storedKey, the ETag of the answer that gave it
    // (or forgets the old one when the answer had none).
    static void rememberEtag(const std::string& storedKey, const Mivo::platform::http::Response& response);
};

}  // namespace Mivo
