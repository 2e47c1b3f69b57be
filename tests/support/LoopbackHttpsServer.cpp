/*
 * Runs two kinds of local server for tests of an HTTP client. One is built on httplib, answers
 * from a table of routes, records its requests and can hold an answer until the test releases it.
 * The other works on plain sockets and sends scripted pieces of bytes, so it can drip, stall or
 * end a reply early. With TLS on, each makes its own certificate and writes it to a temporary file
 * for the client to trust, which the destructor removes. In both, one mutex guards what the test
 * and the server threads share.
 */
#include "tests/support/LoopbackHttpsServer.h"

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <strings.h>

namespace testsupport {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("loopback server: " + what); }

// The certificate is given as both issuer and subject, because it signs itself. A failure at any
// step throws, so a certificate never goes on without one of its extensions.
void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) fail("bad certificate extension " + value);
    // X509_add_ext stores a copy, so the extension made here is freed on success and on failure
    // alike, before the result is looked at.
    const int added = X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
    if (added != 1) fail("cannot add certificate extension " + value);
}

// A fresh P-256 key and a self-signed certificate for it, made for this run only.
std::pair<PKey, Cert> makeCertificate(const std::string& commonName, const std::string& subjectAltName) {
    PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
    if (!key) fail("cannot make a key");
    Cert cert(X509_new(), &X509_free);
    if (!cert) fail("cannot make a certificate");

    unsigned char serial[8];
    if (RAND_bytes(serial, sizeof serial) != 1) fail("no random serial");
    serial[0] &= 0x7F;  // a positive serial
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    // Covers both failures, no number and no conversion. BN_free accepts null, so the free below
    // needs no test.
    const bool serialSet = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())) != nullptr;
    BN_free(bn);
    if (!serialSet) fail("cannot set the serial");

    X509_set_version(cert.get(), 2);  // X.509 v3, for the extensions
    // Valid from an hour ago until a day from now, which leaves room for a small difference
    // between clocks.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    // The first -1 lets OpenSSL measure the text itself, and the second appends the entry at the
    // end of the name.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Its own issuer, so it is both the server's certificate and the client's trust anchor.
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    // The identifier is a hash of the public key, so the key must already be set on the
    // certificate.
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    addExtension(cert.get(), NID_subject_alt_name, subjectAltName);
    // Signing comes last, since the signature covers the fields set above. X509_sign returns the
    // signature's size, so 0 is the failure.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) fail("cannot sign the certificate");
    return {std::move(key), std::move(cert)};
}

std::string pemOf(X509* cert) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) fail("cannot write the certificate");
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, so the text is copied into the string before
    // the BIO is freed on return.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::filesystem::path writeTempFile(const std::string& text) {
    // mkstemps replaces the six X with characters that make the name unique and writes the result
    // back into this string. Its argument 4 is the length of ".pem", which stays as it is.
    std::string pattern = (std::filesystem::temp_directory_path() / "loopback-ca-XXXXXX.pem").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) fail("cannot make the CA file");
    close(fd);
    std::ofstream out(pattern, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out a write error now, before a client is handed a file that is cut
    // short.
    if (!out.flush()) fail("cannot write the CA file");
    return pattern;
}

}  // namespace

// Header names compare without regard to case, so "content-type" finds "Content-Type". An absent
// header gives an empty string, the same as one sent with no value.
std::string LoopbackHttpsServer::Received::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

LoopbackHttpsServer::Reply LoopbackHttpsServer::Reply::redirect(int status, const std::string& location) {
    Reply reply;
    reply.status = status;
    reply.body = "moved to " + location;
    reply.headers.emplace_back("Location", location);
    return reply;
}

LoopbackHttpsServer::LoopbackHttpsServer() : LoopbackHttpsServer(Options{}) {}

LoopbackHttpsServer::LoopbackHttpsServer(Options options) : m_options(std::move(options)) {
    if (m_options.plainHttp) {
        m_server = std::make_unique<httplib::Server>();
    } else {
        auto [key, cert] = makeCertificate(m_options.commonName, m_options.subjectAltName);
        // The server's TLS context takes its own references to both.
        auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
        if (!server->is_valid()) fail("the TLS context refused the certificate");
        // Only the certificate goes into the file; the key stays in memory.
        m_caBundlePath = writeTempFile(pemOf(cert.get()));
        m_server = std::move(server);
    }
    // A kept-alive connection holds a server thread until it is closed or times out;
    // the short time-out bounds how long stopping can wait for an idle client.
    m_server->set_keep_alive_timeout(1);
    m_server->set_keep_alive_max_count(1000);
    // The head and the body go out in separate writes; without this the body waits for
    // the client's delayed acknowledgement.
    m_server->set_tcp_nodelay(true);

    // Runs on httplib's worker threads, one request at a time on each. The request is copied into
    // the server's own type, so a recorded one outlives the httplib object.
    const auto route = [this](const httplib::Request& req, httplib::Response& res) {
        Received r;
        r.method = req.method;
        r.path = req.path;
        r.contentType = req.get_header_value("Content-Type");
        r.body = req.body;
        for (const auto& [key, value] : req.headers) r.headers.emplace(key, value);
        // May block here for as long as the test holds the reply.
        const Reply reply = serve(r);
        res.status = reply.status;
        for (const auto& [key, value] : reply.headers) res.set_header(key, value);
        // A reply has one kind of body: chunks win over generated bytes, and those win over the
        // plain body.
        if (!reply.chunks.empty()) {
            res.set_chunked_content_provider(
                reply.contentType, [chunks = reply.chunks, delay = reply.chunkDelay](std::size_t, httplib::DataSink& sink) {
                    // One call of the provider sends all the chunks, with the delay before each,
                    // the first included. Three chunks with a delay of 10 ms take at least 30 ms.
                    for (const auto& chunk : chunks) {
                        std::this_thread::sleep_for(delay);
                        if (!sink.write(chunk.data(), chunk.size())) return false;
                    }
                    // Marks the end of the chunked body; without it httplib would call the
                    // provider again and the chunks would repeat.
                    sink.done();
                    return true;
                });
        } else if (reply.generatedBytes > 0) {
            // httplib calls the provider until the whole length is sent, and each call gives at
            // most one block of 65,536 bytes. A reply of 150,000 bytes goes out as 65,536, 65,536
            // and 18,928, so a large body never needs to be in memory as a whole.
            res.set_content_provider(
                reply.generatedBytes, reply.contentType,
                [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    static const std::string block(64 * 1024, 'x');
                    (void)offset;
                    return sink.write(block.data(), std::min(length, block.size()));
                });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    };
    // Every path goes to the same handler, so the route table alone decides the answer, the 404
    // included.
    const std::string any = ".*";
    m_server->Get(any, route);
    m_server->Post(any, route);
    m_server->Put(any, route);
    m_server->Patch(any, route);
    m_server->Delete(any, route);
    m_server->Options(any, route);

    // The system picks the port, so servers in tests that run side by side do not collide.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) fail("cannot bind 127.0.0.1");
    // The socket listens from here on: a client may connect before the thread runs.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() has no effect until the accept loop runs, so the destructor must not come first.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Held replies are woken before the server stops, because a worker thread that still waits in
// `holdThenAnswer` would keep the join from returning.
LoopbackHttpsServer::~LoopbackHttpsServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    if (!m_caBundlePath.empty()) {
        // With an error code the removal does not throw, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove(m_caBundlePath, ec);
    }
}

std::string LoopbackHttpsServer::url(const std::string& path) const {
    return (m_options.plainHttp ? "http://" : "https://") + hostAndPort() + path;
}

std::string LoopbackHttpsServer::hostAndPort() const { return "127.0.0.1:" + std::to_string(m_port); }

void LoopbackHttpsServer::answer(const std::string& method, const std::string& path, int status, std::string body,
                                 std::string contentType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    // The reply is captured by value, so each request to this route gets the same one.
    answerWith(method, path, [reply](const Received&) { return reply; });
}

// A second call for the same method and path replaces the handler. A request already being served
// keeps the copy it took.
void LoopbackHttpsServer::answerWith(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_routes[Route{method, path}] = std::move(handler);
}

void LoopbackHttpsServer::hold(const std::string& method, const std::string& path, int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    answerWith(method, path, [this, reply](const Received&) { return holdThenAnswer(reply); });
}

// The count of releases is noted on entry, and the wait ends when it changes. If it is 2 now, the
// next release makes it 3 and lets this request go, while a request that arrives later notes 3 and
// waits for the one after. When the server stops, the reply is returned as well.
LoopbackHttpsServer::Reply LoopbackHttpsServer::holdThenAnswer(const Reply& reply) {
    std::unique_lock lock(m_mutex);
    const std::size_t releases = m_releases;
    ++m_held;
    // Tells those who wait on the held count that it has changed; the wait below gives up the lock
    // so that they can read it.
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_stopping || m_releases != releases; });
    --m_held;
    m_changed.notify_all();
    return reply;
}

std::size_t LoopbackHttpsServer::heldCount() const {
    std::lock_guard lock(m_mutex);
    return m_held;
}

// Lets go of all the requests held at this moment. With none held it has no effect on later ones.
void LoopbackHttpsServer::release() {
    {
        std::lock_guard lock(m_mutex);
        ++m_releases;
    }
    m_changed.notify_all();
}

// Returns a copy, so the test can go through it while further requests come in.
std::vector<LoopbackHttpsServer::Received> LoopbackHttpsServer::received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::size_t LoopbackHttpsServer::receivedCount() const {
    std::lock_guard lock(m_mutex);
    return m_received.size();
}

void LoopbackHttpsServer::clearReceived() {
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

// Binds a socket to learn a free port number and closes it without ever listening, so that a
// connection to the port is refused.
int LoopbackHttpsServer::closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) fail("cannot make a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The address is passed in with port 0, and getsockname writes the chosen port back into it.
    const bool named = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!named) fail("cannot find a free port");
    return ntohs(address.sin_port);
}

// The handler is copied under the lock and called after it is released. A holding handler takes
// the same mutex itself, so calling it inside the block would lock up the server.
LoopbackHttpsServer::Reply LoopbackHttpsServer::serve(const Received& request) {
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the handler runs, so a test can see a request whose answer is still
        // held.
        m_received.push_back(request);
        auto it = m_routes.find(Route{request.method, request.path});
        if (it != m_routes.end()) handler = it->second;
    }
    m_changed.notify_all();
    if (!handler) {
        Reply missing;
        missing.status = 404;
        missing.body = "no such page: " + request.path;
        return missing;
    }
    return handler(request);
}

// The TLS context of a scripted server, on a certificate made for it.
struct ScriptedHttpServer::Tls {
    SSL_CTX* ctx = nullptr;
    // SSL_CTX_free accepts null, so this also works when the context could not be made.
    ~Tls() { SSL_CTX_free(ctx); }
};

// Head and body become separate pieces and so separate writes. An empty body adds no piece.
ScriptedHttpServer::Script ScriptedHttpServer::Script::of(std::string head, std::string body) {
    Script s;
    s.pieces.push_back(std::move(head));
    if (!body.empty()) s.pieces.push_back(std::move(body));
    return s;
}

// Each character becomes a piece of its own: "abc" with a delay of 10 ms takes at least 30 ms, as
// the delay comes before each piece.
ScriptedHttpServer::Script ScriptedHttpServer::Script::dripping(const std::string& text,
                                                                std::chrono::milliseconds delay) {
    Script s;
    for (const char c : text) s.pieces.emplace_back(1, c);
    s.delay = delay;
    return s;
}

ScriptedHttpServer::ScriptedHttpServer(bool plainHttp) : m_plain(plainHttp) {
    // A client that goes away mid-write must not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    if (!m_plain) {
        auto [key, cert] = makeCertificate("127.0.0.1", "IP:127.0.0.1,DNS:localhost");
        m_tls = std::make_unique<Tls>();
        m_tls->ctx = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to the key and the certificate, so both may go at
        // the end of this block.
        if (!m_tls->ctx || SSL_CTX_use_certificate(m_tls->ctx, cert.get()) != 1 ||
            SSL_CTX_use_PrivateKey(m_tls->ctx, key.get()) != 1) {
            fail("the scripted server's TLS context refused the certificate");
        }
        m_caBundlePath = writeTempFile(pemOf(cert.get()));
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is 0, so the system chooses one, and getsockname reads it back for
    // `url`.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        fail("the scripted server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // Started last, when the listener and the port are set. Clients that connect before the thread
    // runs wait in the listen queue.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The acceptor is joined before the connections, since it is what adds to their list; after that
// the list can no longer grow.
ScriptedHttpServer::~ScriptedHttpServer() {
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        // Set under the same lock that `acceptLoop` holds when it adds a connection. A new socket
        // is therefore either in the list and shut down below, or meets the flag and is closed
        // there.
        m_stopping = true;
        // Wakes a connection thread that waits to read or to write.
        for (const int fd : m_open) ::shutdown(fd, SHUT_RDWR);
    }
    if (m_acceptor.joinable()) m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        // The threads are moved out and joined without the lock, because each takes the mutex at
        // its end to remove its socket and could not finish otherwise.
        connections.swap(m_connections);
    }
    for (auto& t : connections) t.join();
    ::close(m_listener);
    if (!m_caBundlePath.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_caBundlePath, ec);
    }
}

void ScriptedHttpServer::script(const std::string& path, Script script) {
    std::lock_guard lock(m_mutex);
    m_scripts[path] = std::move(script);
}

std::string ScriptedHttpServer::url(const std::string& path) const {
    return (m_plain ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(m_port) + path;
}

bool ScriptedHttpServer::stopping() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void ScriptedHttpServer::acceptLoop() {
    while (!stopping()) {
        pollfd p{m_listener, POLLIN, 0};
        // The wait ends after 20 ms even with no client, so that the loop looks at the stop flag
        // again.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(fd);
            break;
        }
        m_open.push_back(fd);
        // The new thread cannot remove its socket from the list before this lock is released, so
        // the entry is in place first.
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

// Handles one connection from the handshake to the close: reads the whole request, looks up the
// script by its path, sends the pieces with their delays and ends as the script says.
void ScriptedHttpServer::serve(int fd) {
    SSL* ssl = nullptr;
    if (m_tls) {
        ssl = SSL_new(m_tls->ctx);
        SSL_set_fd(ssl, fd);
    }
    const auto readSome = [&](char* buffer, int size) {
        return ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(::recv(fd, buffer, static_cast<std::size_t>(size), 0));
    };
    // A write may take only part of the bytes, so it goes on from where the last one ended. False
    // means that the client is gone or the socket was shut down.
    const auto writeAll = [&](const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const int size = static_cast<int>(bytes.size() - done);
            const int n = ssl ? SSL_write(ssl, bytes.data() + done, size)
                              : static_cast<int>(::send(fd, bytes.data() + done, static_cast<std::size_t>(size),
                                                        MSG_NOSIGNAL));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    std::string request;
    bool ok = !ssl || SSL_accept(ssl) == 1;
    // The request's head, then its body when it has a length, so that closing never meets
    // unread bytes (which would cut the connection with a reset instead).
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    char buffer[4096];
    while (ok) {
        if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
            // Moves past the blank line, so the head's length includes it. A head of 100 bytes
            // with a content length of 5 is complete at 105 bytes.
            headEnd += 4;
            std::string head = request.substr(0, headEnd);
            // Lowered in a copy, so the header is found in whatever case it was sent, while the
            // request keeps its own bytes.
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
            const std::size_t at = head.find("\r\ncontent-length:");
            // 17 is the length of the text searched for, line break and colon included; strtoul
            // skips the space before the number. Without the header the body counts as empty.
            if (at != std::string::npos) wanted = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        }
        if (headEnd != std::string::npos && request.size() >= headEnd + wanted) break;
        const int n = readSome(buffer, sizeof buffer);
        if (n <= 0) ok = false;
        else request.append(buffer, static_cast<std::size_t>(n));
    }
    Script script;
    bool known = false;
    if (ok) {
        const std::size_t space = request.find(' ');
        const std::size_t end = request.find_first_of(" ?", space + 1);
        // The path is what stands between the first space and the next space or question mark:
        // "GET /a?x=1 HTTP/1.1" gives "/a", so a query does not change which script is chosen.
        const std::string path = space == std::string::npos ? "" : request.substr(space + 1, end - space - 1);
        std::lock_guard lock(m_mutex);
        const auto it = m_scripts.find(path);
        known = it != m_scripts.end();
        // Copied, so that the slow sending below runs without the lock and the test may set other
        // scripts meanwhile.
        if (known) script = it->second;
    }
    // A path with no script gets no answer at all; the connection is just closed.
    bool written = ok && known;
    for (std::size_t i = 0; written && i < script.pieces.size(); ++i) {
        // The delay is slept in slices of at most 5 ms, so that a stopping server need not wait it
        // out. A delay of 12 ms is slept as 5, 5 and 2.
        for (auto waited = std::chrono::milliseconds(0); waited < script.delay && !stopping();
             waited += std::chrono::milliseconds(5)) {
            std::this_thread::sleep_for(std::min(std::chrono::milliseconds(5), script.delay - waited));
        }
        written = !stopping() && writeAll(script.pieces[i]);
    }
    if (written && script.keepOpen) {
        // Until the client closes (a read of nothing) or the server stops.
        while (!stopping() && readSome(buffer, sizeof buffer) > 0) {
        }
    }
    if (ssl) {
        // Without this the client sees the connection end with no TLS close message, as when a
        // reply is cut off, so a script can choose either ending.
        if (written && script.closeNotify) SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    // The socket leaves the list and is closed under one lock. Otherwise the destructor could shut
    // down a number that the system had already given to another file.
    std::lock_guard lock(m_mutex);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), fd), m_open.end());
    ::close(fd);
}

}  // namespace testsupport
