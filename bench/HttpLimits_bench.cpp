// What a large download and a compressed answer cost a frame and the memory: the
// longest poll (the engine polls once a frame) and how far the resident memory rose.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include <mivo/platform/http/CurlHttpClient.h>
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TempDir.h"

namespace {

using Mivo::platform::http::ClientOptions;
using Mivo::platform::http::CurlHttpClient;
using testsupport::LoopbackHttpsServer;

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

std::string gzipOfZeros(std::size_t size) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const std::string block(1 << 20, '\0');
    std::string out;
    std::string buffer(1 << 16, '\0');
    for (std::size_t done = 0; done < size; done += block.size()) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        z.avail_in = static_cast<uInt>(block.size());
        const int flush = done + block.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

std::string gzipOf(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Polls as a frame loop does until the request ends; the longest poll and the memory's rise.
template <typename Start>
void drive(benchmark::State& state, const LoopbackHttpsServer& server, std::size_t maxBytes, Start start) {
    double longestMs = 0;
    double riseMb = 0;
    for (auto _ : state) {
        ClientOptions options{server.caBundlePath().string()};
        options.maxBytes = maxBytes;
        CurlHttpClient client(options);
        const double before = residentMegabytes();
        auto request = start(client);
        while (!request->done()) {
            const auto t0 = std::chrono::steady_clock::now();
            client.poll();
            longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            riseMb = std::max(riseMb, residentMegabytes() - before);
            client.wait(std::chrono::milliseconds(1));
        }
        if (request->response().failed() != (state.range(0) == 1)) state.SkipWithError(request->response().error.c_str());
    }
    state.counters["longest_poll_ms"] = longestMs;
    state.counters["memory_rise_MB"] = riseMb;
}

// 200 MB downloaded to a file, under a limit that lets it through.
void BM_HttpDownload200MB(benchmark::State& state) {
    LoopbackHttpsServer server;
    LoopbackHttpsServer::Reply big;
    big.generatedBytes = 200 * 1000 * 1000;
    big.contentType = "application/octet-stream";
    server.answerWith("GET", "/big", [big](const auto&) { return big; });
    testsupport::TempDir dir;
    drive(state, server, 256 * 1024 * 1024,
          [&](CurlHttpClient& client) { return client.download(server.url("/big"), dir / "big.bin"); });
}
BENCHMARK(BM_HttpDownload200MB)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1 MB of gzip that stands for 1 GB, under the default limit of 64 MiB: it fails there.
void BM_HttpGzipBomb(benchmark::State& state) {
    static const std::string bomb = gzipOfZeros(std::size_t{1} << 30);
    LoopbackHttpsServer server;
    LoopbackHttpsServer::Reply r;
    r.body = bomb;
    r.contentType = "application/octet-stream";
    r.headers = {{"Content-Encoding", "gzip"}};
    server.answerWith("GET", "/bomb", [r](const auto&) { return r; });
    state.counters["gzip_MB"] = static_cast<double>(bomb.size()) / 1e6;
    testsupport::TempDir dir;
    // Arg 2: as a download, so the body's own memory is out of the figure.
    drive(state, server, 64 * 1024 * 1024, [&](CurlHttpClient& client) {
        return state.range(1) == 1 ? client.download(server.url("/bomb"), dir / "bomb.bin")
                                   : client.get(server.url("/bomb"));
    });
}
BENCHMARK(BM_HttpGzipBomb)->Args({1, 0})->Args({1, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same gigabyte as gzip of gzip (a few kilobytes), named "gzip, gzip": stacked
// codings are refused at the headers, before a byte is decoded.
void BM_HttpStackedGzip(benchmark::State& state) {
    static const std::string twice = gzipOf(gzipOfZeros(std::size_t{1} << 30));
    LoopbackHttpsServer server;
    LoopbackHttpsServer::Reply r;
    r.body = twice;
    r.contentType = "application/octet-stream";
    r.headers = {{"Content-Encoding", "gzip, gzip"}};
    server.answerWith("GET", "/twice", [r](const auto&) { return r; });
    state.counters["gzip_kB"] = static_cast<double>(twice.size()) / 1e3;
    drive(state, server, 64 * 1024 * 1024, [&](CurlHttpClient& client) { return client.get(server.url("/twice")); });
}
BENCHMARK(BM_HttpStackedGzip)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

