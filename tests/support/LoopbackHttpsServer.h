#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

// A web server on 127.0.0.1 at a free port, running in a thread of its own, for the
// tests and benchmarks of the HTTP client. By default it speaks HTTPS with a
// certificate it makes for itself in memory (self-signed, for IP 127.0.0.1 and DNS
// localhost, valid from an hour ago for a day) and writes to a PEM file that a client
// can be given as its CA bundle. Answers are set per method and path; a path without
// one is answered 404. Every request that arrives is recorded.
//
// Everything here may be called from the test's thread while the server runs.
class LoopbackHttpsServer {
public:
    struct Options {
        // Plain http:// instead of HTTPS, with the same routes (no certificate).
        bool plainHttp = false;
        // The names the certificate is for; a certificate for other names than the one a
        // client connects to must be refused by it even when it trusts the certificate.
        std::string commonName = "127.0.0.1";
        std::string subjectAltName = "IP:127.0.0.1,DNS:localhost";
    };

    // A request as it arrived.
    struct Received {
        std::string method;
        std::string path;  // without the query
        std::string contentType;
        std::string body;
        std::multimap<std::string, std::string> headers;

        // The first value of a header (names compared without case), empty when missing.
        std::string header(const std::string& name) const;
    };

    // What a route answers.
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers;
        // In place of body, sent in these pieces (chunked), each after chunkDelay: a slow server.
        std::vector<std::string> chunks;
        std::chrono::milliseconds chunkDelay{0};
        // In place of body, this many bytes of "x" made as they go out, never held whole:
        // a large answer.
        std::size_t generatedBytes = 0;

        static Reply redirect(int status, const std::string& location);
    };

    // Runs on one of the server's threads, one call per request.
    using Handler = std::function<Reply(const Received&)>;

    LoopbackHttpsServer();
    explicit LoopbackHttpsServer(Options options);
    // Lets every held answer go, stops the server and joins its threads.
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // "https://127.0.0.1:PORT" + path ("http://" for a plain server).
    std::string url(const std::string& path) const;
    // "127.0.0.1:PORT".
    std::string hostAndPort() const;
    int port() const { return m_port; }
    // The PEM file of the server's certificate; empty for a plain server.
    const std::filesystem::path& caBundlePath() const { return m_caBundlePath; }

    // Replaces the answer of a method and path.
    void answer(const std::string& method, const std::string& path, int status, std::string body,
                std::string contentType = "text/plain");
    void answerWith(const std::string& method, const std::string& path, Handler handler);
    // Requests of this method and path are held at the server, unanswered, until
    // release(): a way to keep a request in flight. Then they get this answer.
    void hold(const std::string& method, const std::string& path, int status, std::string body);
    // Requests being held now (they have arrived and wait for release()).
    std::size_t heldCount() const;
    // Lets the requests held now go; later ones are held again.
    void release();

    std::vector<Received> received() const;
    std::size_t receivedCount() const;
    // Forgets the requests received so far.
    void clearReceived();

    // A port on 127.0.0.1 that nothing listens on: bound by the system's choice, then closed.
    static int closedPort();

private:
    using Route = std::pair<std::string, std::string>;  // method, path

    Reply serve(const Received& request);
    Reply holdThenAnswer(const Reply& reply);

    Options m_options;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::filesystem::path m_caBundlePath;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<Route, Handler> m_routes;
    std::vector<Received> m_received;
    std::size_t m_held = 0;
    std::size_t m_releases = 0;  // how many times release() was called
    bool m_stopping = false;
};

// A server on 127.0.0.1 that answers each connection with bytes as they stand, written
// piece by piece: the cut-off, unframed and dripping answers that a server library
// would never send. HTTPS by default, with a certificate of its own as
// LoopbackHttpsServer makes; a path with no script has its connection closed at once.
class ScriptedHttpServer {
public:
    struct Script {
        // Written in order, each after `delay`: the status line, headers and body as sent.
        std::vector<std::string> pieces;
        std::chrono::milliseconds delay{0};
        // After the last piece: TLS's close_notify before the connection closes, or the
        // connection cut without it.
        bool closeNotify = true;
        // After the last piece the connection stays open until the client closes it.
        bool keepOpen = false;

        // The pieces of a head and a body, sent whole.
        static Script of(std::string head, std::string body = {});
        // Every byte of `text` a piece of its own: a server that drips.
        static Script dripping(const std::string& text, std::chrono::milliseconds delay);
    };

    explicit ScriptedHttpServer(bool plainHttp = false);
    // Cuts what is still being written, closes every connection and joins the threads.
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    void script(const std::string& path, Script script);
    std::string url(const std::string& path) const;
    const std::filesystem::path& caBundlePath() const { return m_caBundlePath; }

private:
    struct Tls;
    void acceptLoop();
    void serve(int fd);
    bool stopping() const;

    bool m_plain;
    std::unique_ptr<Tls> m_tls;
    std::filesystem::path m_caBundlePath;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::map<std::string, Script> m_scripts;
    std::vector<std::thread> m_connections;
    std::vector<int> m_open;
    bool m_stopping = false;
};

}  // namespace testsupport
