// An HTTP or HTTPS server on 127.0.0.1 and an ephemeral port, served from threads of the test process, whose
// answers the test sets per path. Unknown paths answer 404.
#pragma once

#include "support/ServerCertificate.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Support {

// How a route's injected failures fail.
enum class Failure {
    ServerError,     // answers 500 Internal Server Error
    DropConnection,  // sends the status line and headers of a body, then closes the connection without it
    CutMidway,       // sends the headers and the first half of the body, then closes the connection
};

// What one path answers, set in one expression: Route("body").Status(302).Header("Location", "/new").
class Route {
public:
    Route() = default;
    explicit Route(std::string body) : body_(std::move(body)) {}

    Route& Status(int status) { status_ = status; return *this; }
    Route& ContentType(std::string type) { contentType_ = std::move(type); return *this; }
    // Added to the answer, e.g. a Location.
    Route& Header(std::string name, std::string value) {
        headers_.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    // The first `count` requests of this path fail as `failure` says.
    Route& FailFirst(int count, Failure failure = Failure::ServerError) {
        failFirst_ = count;
        failure_ = failure;
        return *this;
    }
    // The answer waits for Release() or Stop(): a server that never answers while the test runs.
    Route& HoldUntilReleased() { held_ = true; return *this; }

private:
    friend class LoopbackServer;

    int status_ = 200;
    std::string body_;
    std::string contentType_ = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers_;
    int failFirst_ = 0;
    Failure failure_ = Failure::ServerError;
    bool held_ = false;
};

struct LoggedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;  // as the client sent them
};

class LoopbackServer {
public:
    LoopbackServer();  // plain HTTP
    // HTTPS with the given identity. Throws Runtime::IOError when the files cannot be loaded.
    explicit LoopbackServer(const ServerCertificate& identity);
    ~LoopbackServer();  // stops the server
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Sets (or replaces) what `path` answers; also while the server runs. Replacing a route restarts
    // its count of injected failures.
    void Handle(std::string path, Route route);

    // Binds the port and starts serving; connections are queued from the moment this returns.
    // Throws Runtime::IOError when no port can be bound.
    void Start();
    // Answers the held requests, closes every connection and joins the server's threads. Idempotent.
    void Stop();
    // Lets every held request, and every later one, answer.
    void Release();

    int Port() const noexcept;
    // "http://127.0.0.1:PORT" + path (https for a TLS server); `host` replaces 127.0.0.1.
    std::string Url(std::string_view path, std::string_view host = "127.0.0.1") const;

    // Answers every file of `folder` (not its sub-folders) at `prefix` + "/" + the file's name.
    void ServeFolder(const std::string& prefix, const std::string& folder);

    // Answers under way now (from the request's arrival to the end of its body), and the most at once.
    std::size_t InFlight() const;
    std::size_t MaxInFlight() const;

    // Requests received so far, counted when they arrive (a held request counts at once).
    std::size_t RequestCount() const;
    std::size_t RequestCount(std::string_view path) const;
    std::vector<LoggedRequest> Requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Support
