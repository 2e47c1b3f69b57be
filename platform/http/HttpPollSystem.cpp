/*
 * Passes the start of a frame on to the wired client's poll, if there is one.
 */
#include <mivo/platform/http/HttpPollSystem.h>

#include <mivo/platform/http/HttpClient.h>

namespace Mivo::platform::http {

void HttpPollSystem::beginFrame(scene::Engine&) {
    if (const auto client = wiredHttpClient()) client->poll();
}

}  // namespace Mivo::platform::http
