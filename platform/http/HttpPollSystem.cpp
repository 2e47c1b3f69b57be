/*
 * Gives the wired HTTP client, if there is one, one poll per frame.
 */
#include "platform/http/HttpPollSystem.h"

#include "platform/http/HttpClient.h"

namespace platform::http {

void HttpPollSystem::beginFrame(scene::Engine&) {
    if (const auto client = wiredHttpClient()) client->poll();
}

}  // namespace platform::http
