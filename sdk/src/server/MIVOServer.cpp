#include "server/MIVOServer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "config/MIVOConfigText.h"
#include <mivo/platform/core/Services.h>
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {

namespace {

// A fingerprint of the stored copy kept with its ETag: the ETag is sent only for the very
// text it came with, so a 304 can never keep a copy the server did not give.
std::string fingerprint(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a, 64 bits
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

bool worthAnotherTry(const Mivo::platform::http::Response& response) {
    return response.networkError || response.status == 429 || response.status >= 500;
}

}  // namespace

std::string MIVOServer::url(const std::string& path) {
    return "https://" + Mivo::platform::services().config.getOr("server_host", "") + path;
}

bool MIVOServer::isEtag(const std::string& text) {
    if (text.size() > 256) return false;
    const std::size_t open = text.starts_with("W/") ? 2 : 0;
    if (text.size() < open + 2 || text[open] != '"' || text.back() != '"') return false;
    for (std::size_t i = open + 1; i + 1 < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b <= 0x20 || b == '"' || b == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> MIVOServer::storedEtag(const std::string& storedKey) {
    const std::optional<std::string> kept = MIVOUtil::getPreferenceString(etagKey(storedKey));
    const std::optional<std::string> stored = MIVOUtil::getPreferenceString(storedKey);
    if (!kept || !stored || stored->empty()) return std::nullopt;
    const std::size_t space = kept->find(' ');
    if (space == std::string::npos || kept->substr(0, space) != fingerprint(*stored)) return std::nullopt;
    std::string etag = kept->substr(space + 1);
    if (!isEtag(etag)) return std::nullopt;
    return etag;
}

void MIVOServer::rememberEtag(const std::string& storedKey, const Mivo::platform::http::Response& response) {
    const std::optional<std::string> etag = response.header("ETag");
    if (etag && isEtag(*etag)) {
        MIVOUtil::setPreferenceString(etagKey(storedKey), fingerprint(response.body) + " " + *etag);
    } else if (MIVOUtil::getPreferenceString(etagKey(storedKey))) {
        MIVOUtil::delPreference(etagKey(storedKey));
    }
}

MIVOServer::Answer MIVOServer::classify(const Mivo::platform::http::Response& response, const std::string& storedKey,
                                        const std::string& tag, const std::optional<std::string>& sentEtag) {
    if (response.failed()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, tag, "get remote config netRequest error " + response.error);
        return Answer::Failed;
    }
    // Not modified: the copy named by the ETag sent is still the server's, as long as it
    // is still the copy stored (one made since would not be what the server vouched for).
    if (response.status == 304 && sentEtag && storedEtag(storedKey) == sentEtag) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, tag, "get remote config same with local (not modified)");
        return Answer::SameAsStored;
    }
    // An empty body holds no configuration: storing it would put nothing in place of a
    // good copy, so it counts as no body at all (as does a 304 to a question not asked).
    if (response.body.empty()) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, tag, "get remote config error");
        return Answer::NoBody;
    }
    // Over the size bound: refused before anything else looks at it, never stored.
    if (!MIVOConfigText::fits(response.body.size(), tag, "get remote config")) return Answer::Failed;
    const std::optional<std::string> stored = MIVOUtil::getPreferenceString(storedKey);
    if (stored && *stored == response.body) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, tag, "get remote config same with local");
        // The server's ETag for this text now goes with the copy, so that the next
        // request can be answered with a 304.
        rememberEtag(storedKey, response);
        return Answer::SameAsStored;
    }
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, tag, "get remote config " + MIVOSecrets::redactConfig(response.body));
    return Answer::New;
}

MIVOServer::Exchange::Exchange(std::string path, std::string storedKey, std::string tag)
    : m_path(std::move(path)), m_storedKey(std::move(storedKey)), m_tag(std::move(tag)) {}

void MIVOServer::Exchange::send(Mivo::platform::FunctionTask& task, const std::optional<std::string>& channel) {
    Mivo::platform::http::Form form = MIVOUtil::getWebRequestParam(channel);
    const std::string target = url(m_path);
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, m_tag, "updateRemoteConfig " + target);
    m_sentEtag = storedEtag(m_storedKey);
    Mivo::platform::http::Headers headers;
    if (m_sentEtag) {
        headers.emplace_back("If-None-Match", *m_sentEtag);
        form.emplace_back(FIELD_ETAG, *m_sentEtag);
    }
    m_request = Mivo::platform::http::httpClient().postForm(target, form, headers);
    ++m_attempts;
    m_phase = Phase::Waiting;
    task.yield(Mivo::platform::WaitUntil{[request = m_request] { return request->done(); }});
}

bool MIVOServer::Exchange::advance(Mivo::platform::FunctionTask& task, const std::optional<std::string>& channel) {
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Pausing:
        send(task, channel);
        return true;
    case Phase::Waiting: {
        const Mivo::platform::http::Response& answer = m_request->response();
        if (!worthAnotherTry(answer) || m_attempts > RETRIES) break;
        // Half of the step for sure, the other half at random: spaced, and spread.
        const int stepMs = static_cast<int>(RETRY_SECONDS * 1000.0) << (m_attempts - 1);
        const int pauseMs = stepMs / 2 + Mivo::platform::services().random->below(stepMs / 2 + 1);
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_WARNING, m_tag,
                          "get remote config asks again in " + std::to_string(pauseMs) + " ms (" +
                              std::to_string(m_attempts + 1) + " of " + std::to_string(RETRIES + 1) +
                              "): " + (answer.error.empty() ? "HTTP status " + std::to_string(answer.status)
                                                            : answer.error));
        m_phase = Phase::Pausing;
        task.yield(Mivo::platform::WaitSeconds{pauseMs / 1000.0});
        return true;
    }
    case Phase::Done:
        break;
    }
    m_phase = Phase::Done;
    return false;
}

MIVOServer::Answer MIVOServer::Exchange::classify() const {
    return MIVOServer::classify(response(), m_storedKey, m_tag, m_sentEtag);
}

void MIVOServer::Exchange::store() const {
    MIVOUtil::setPreferenceString(m_storedKey, response().body);
    rememberEtag(m_storedKey, response());
}

}  // namespace Mivo
