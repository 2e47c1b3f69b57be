// The HTTP client: what the engine's poll costs every frame, idle and with a request in
// flight, and a configuration request to the loopback HTTPS server from start to end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <mivo/platform/core/Services.h>
#include <mivo/platform/http/CurlHttpClient.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/MIVOManager.h>
#include "sdk/testing/ResetProcessState.h"
#include "tests/support/LoopbackHttpsServer.h"

namespace {

using namespace std::chrono_literals;
using Mivo::platform::http::ClientOptions;
using Mivo::platform::http::CurlHttpClient;
using Mivo::platform::http::Form;
using testsupport::LoopbackHttpsServer;

const Form kDeviceForm{{"did", "0123456789abcdef0123456789abcdef"},
                       {"package_name", "com.example.thirstytree"},
                       {"channel", "google_play"},
                       {"os", "Android"}};
const char* const kPath = "/appserver/index.php/GetGBConfig";
// Sent as a type the loopback server does not compress: it would spend about a
// millisecond on each answer at brotli's highest quality, which is not the client's cost.
const char* const kAnswerType = "application/octet-stream";

ClientOptions trusting(const LoopbackHttpsServer& server) { return ClientOptions{server.caBundlePath().string()}; }

// Drives the client until the request is done (at most a few seconds); false when it
// did not end or failed.
bool finish(CurlHttpClient& client, const Mivo::platform::http::Request& request) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!request.done() && std::chrono::steady_clock::now() < deadline) client.wait(100ms);
    return request.done() && !request.response().failed();
}

void BM_HttpPollIdle(benchmark::State& state) {
    CurlHttpClient client(ClientOptions{});
    for (auto _ : state) client.poll();
}
BENCHMARK(BM_HttpPollIdle);

void BM_HttpPollOneInFlight(benchmark::State& state) {
    LoopbackHttpsServer server;
    server.hold("POST", kPath, 200, "{}");
    CurlHttpClient client(trusting(server));
    auto request = client.postForm(server.url(kPath), kDeviceForm);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.heldCount() == 0 && std::chrono::steady_clock::now() < deadline) client.wait(20ms);
    if (server.heldCount() == 0) {
        state.SkipWithError("the request never reached the loopback server");
        return;
    }
    for (auto _ : state) client.poll();
    server.release();
    if (!finish(client, *request)) state.SkipWithError("the held request did not end");
}
BENCHMARK(BM_HttpPollOneInFlight);

// The device form posted and the answer read, on a connection kept from the last request.
void BM_HttpsFormPost(benchmark::State& state) {
    LoopbackHttpsServer server;
    server.answer("POST", kPath, 200, "{\"base_application_id\":\"com.example.thirstytree\"}", kAnswerType);
    CurlHttpClient client(trusting(server));
    for (auto _ : state) {
        auto request = client.postForm(server.url(kPath), kDeviceForm);
        if (!finish(client, *request)) {
            state.SkipWithError(request->response().error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_HttpsFormPost)->Unit(benchmark::kMicrosecond);

// The same with a new client each time: connection and TLS handshake included, as the
// first request of a run pays them.
void BM_HttpsFormPostNewConnection(benchmark::State& state) {
    LoopbackHttpsServer server;
    server.answer("POST", kPath, 200, "{\"base_application_id\":\"com.example.thirstytree\"}", kAnswerType);
    for (auto _ : state) {
        CurlHttpClient client(trusting(server));
        auto request = client.postForm(server.url(kPath), kDeviceForm);
        if (!finish(client, *request)) {
            state.SkipWithError(request->response().error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_HttpsFormPostNewConnection)->Unit(benchmark::kMicrosecond);

class DroppingSink final : public Mivo::platform::LogSink {
public:
    void write(Mivo::platform::LogLevel, std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

// One engine frame (an empty scene) while the global configuration refresh waits for the
// server's answer (argument 1), against the same frame with no refresh (argument 0): the
// frame pays the client's poll and the task's look at its request, nothing else.
void BM_FrameDuringRefresh(benchmark::State& state) {
    const bool refreshing = state.range(0) != 0;
    LoopbackHttpsServer server;
    server.hold("POST", kPath, 200, "{}");
    {
        Mivo::platform::Services s;
        s.log = std::make_shared<DroppingSink>();
        auto resources = std::make_shared<Mivo::platform::MapResources>();
        resources->set("scenes/Empty", R"({"objects": []})");
        s.resources = resources;
        s.config.set("server_host", server.hostAndPort());
        Mivo::platform::http::wireHttpClient(std::make_shared<CurlHttpClient>(trusting(server)));
        Mivo::platform::wire(std::move(s));
        Mivo::testing::resetProcessState();
    }
    Mivo::platform::scene::Engine engine;
    engine.setBuildList({"Empty"});
    engine.start();
    if (refreshing) {
        Mivo::platform::services().tasks->start(Mivo::MIVOManager::updateRemoteConfig());
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (server.heldCount() == 0 && std::chrono::steady_clock::now() < deadline) engine.frame(1.0 / 60.0);
        if (server.heldCount() == 0) {
            state.SkipWithError("the refresh never reached the loopback server");
            return;
        }
    }
    for (auto _ : state) engine.frame(1.0 / 60.0);
    if (refreshing && Mivo::platform::services().tasks->runningCount() != 1) state.SkipWithError("the refresh did not wait");
    server.release();
    Mivo::platform::services().tasks->stopAll();
    Mivo::platform::wire(Mivo::platform::Services{});
    Mivo::testing::resetProcessState();
}
BENCHMARK(BM_FrameDuringRefresh)->Arg(0)->Arg(1);

}  // namespace
