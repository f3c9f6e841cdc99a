#include "support/LoopbackServer.h"

#include "runtime/Errors.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace Support {
namespace {

// Enough workers for every request a test keeps in flight at once: a held answer occupies one until it is
// released, and a request that finds none free would wait for one.
constexpr std::size_t workerCount = 32;

// httplib adds the peer's addresses to the request headers; they are not what the client sent.
bool IsAddedByServer(const std::string& name) {
    static const std::array<std::string_view, 4> added = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
    return std::find(added.begin(), added.end(), name) != added.end();
}

struct RouteState {
    Route route;
    int served = 0;
};

}  // namespace

struct LoopbackServer::State {
    bool tls = false;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    int listenSocket = -1;
    bool started = false;
    std::atomic<bool> listenEnded = false;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::map<std::string, RouteState, std::less<>> routes;
    std::vector<LoggedRequest> log;
    std::size_t inFlight = 0;
    std::size_t maxInFlight = 0;
    bool released = false;
    bool stopping = false;

    void Answer(const httplib::Request& request, httplib::Response& response);
    void Finished();
};

void LoopbackServer::State::Answer(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex);
    LoggedRequest& logged = log.emplace_back();
    logged.method = request.method;
    logged.path = request.path;
    for (const auto& [name, value] : request.headers) {
        if (!IsAddedByServer(name)) logged.headers.emplace_back(name, value);
    }

    ++inFlight;
    maxInFlight = std::max(maxInFlight, inFlight);
    auto found = routes.find(request.path);
    if (found == routes.end()) {
        --inFlight;
        response.status = 404;
        response.set_content("Not Found", "text/plain");
        return;
    }
    RouteState& state = found->second;
    const Route route = state.route;
    if (state.served++ < route.failFirst_) {
        if (route.failure_ == Failure::ServerError) {
            --inFlight;
            response.status = 500;
            response.set_content("Internal Server Error", "text/plain");
        } else if (route.failure_ == Failure::CutMidway) {
            response.status = route.status_;
            auto body = std::make_shared<const std::string>(route.body_);
            response.set_content_provider(
                body->size(), route.contentType_,
                [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    const std::size_t half = body->size() / 2;
                    if (offset >= half) return false;
                    sink.write(body->data() + offset, half - offset);
                    return true;
                },
                [this](bool) { Finished(); });
        } else {
            --inFlight;
            // The provider refuses to write, so httplib closes the connection after the headers.
            response.status = route.status_;
            response.set_content_provider(std::max<std::size_t>(route.body_.size(), 1), route.contentType_,
                                          [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        }
        return;
    }
    if (route.held_) wake.wait(lock, [this] { return released || stopping; });
    response.status = route.status_;
    for (const auto& [name, value] : route.headers_) response.set_header(name, value);
    if (route.body_.empty()) {
        --inFlight;
        response.set_content(route.body_, route.contentType_);
        return;
    }
    // The answer counts as under way until its last byte is written.
    auto body = std::make_shared<const std::string>(route.body_);
    response.set_content_provider(
        body->size(), route.contentType_,
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            sink.write(body->data() + offset, std::min<std::size_t>(length, 64 * 1024));
            return true;
        },
        [this](bool) { Finished(); });
}

void LoopbackServer::State::Finished() {
    std::lock_guard lock(mutex);
    --inFlight;
}

LoopbackServer::LoopbackServer() : state_(std::make_unique<State>()) {
    state_->server = std::make_unique<httplib::Server>();
}

LoopbackServer::LoopbackServer(const ServerCertificate& identity) : state_(std::make_unique<State>()) {
    state_->tls = true;
    state_->server = std::make_unique<httplib::SSLServer>(identity.certificateFile.c_str(), identity.keyFile.c_str());
    if (!state_->server->is_valid()) {
        throw Runtime::IOError("Cannot load the server certificate " + identity.certificateFile.string() +
                               " or its key " + identity.keyFile.string());
    }
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Handle(std::string path, Route route) {
    std::lock_guard lock(state_->mutex);
    state_->routes.insert_or_assign(std::move(path), RouteState{std::move(route), 0});
}

void LoopbackServer::Start() {
    State& state = *state_;
    if (state.started) throw Runtime::InvalidOperationError("The loopback server was already started");
    httplib::Server& server = *state.server;
    server.new_task_queue = [] { return new httplib::ThreadPool(workerCount); };
    // httplib writes the head and the body of an answer apart: with Nagle's algorithm and the client's
    // delayed acknowledgement, each answer would wait some 40 ms for its body.
    server.set_tcp_nodelay(true);
    // One request per connection: httplib's stop() does not end idle keep-alive connections, whose threads
    // would hold Stop() for the whole keep-alive time (5 s) while a client still has them open.
    server.set_keep_alive_max_count(1);
    server.set_socket_options([&state](int socket) {
        httplib::default_socket_options(socket);
        state.listenSocket = socket;
    });
    server.Get(".*", [&state](const httplib::Request& request, httplib::Response& response) {
        state.Answer(request, response);
    });

    state.port = server.bind_to_any_port("127.0.0.1");
    if (state.port <= 0) throw Runtime::IOError("The loopback server cannot bind a port on 127.0.0.1");
    // httplib listens with a backlog of 5; a test that opens many connections at once would see some
    // dropped and retried a second later.
    ::listen(state.listenSocket, SOMAXCONN);
    state.started = true;
    state.thread = std::thread([&state] {
        state.server->listen_after_bind();
        state.listenEnded = true;
    });
    // httplib's stop() does nothing until the accept loop runs, so Stop() must not come before it.
    while (!server.is_running() && !state.listenEnded) std::this_thread::yield();
    if (!server.is_running()) {
        state.thread.join();
        throw Runtime::IOError("The loopback server could not start serving on port " + std::to_string(state.port));
    }
}

void LoopbackServer::Stop() {
    State& state = *state_;
    if (!state.thread.joinable()) return;
    {
        std::lock_guard lock(state.mutex);
        state.stopping = true;
    }
    state.wake.notify_all();
    state.server->stop();
    state.thread.join();
}

void LoopbackServer::Release() {
    {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
    }
    state_->wake.notify_all();
}

void LoopbackServer::ServeFolder(const std::string& prefix, const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Handle(prefix + "/" + entry.path().filename().string(), Route(std::move(bytes)).ContentType("application/octet-stream"));
    }
}

std::size_t LoopbackServer::InFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->inFlight;
}

std::size_t LoopbackServer::MaxInFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxInFlight;
}

int LoopbackServer::Port() const noexcept { return state_->port; }

std::string LoopbackServer::Url(std::string_view path, std::string_view host) const {
    return std::string(state_->tls ? "https://" : "http://") + std::string(host) + ":" + std::to_string(state_->port) +
           std::string(path);
}

std::size_t LoopbackServer::RequestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->log.size();
}

std::size_t LoopbackServer::RequestCount(std::string_view path) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(state_->log.begin(), state_->log.end(),
                                                  [path](const LoggedRequest& r) { return r.path == path; }));
}

std::vector<LoggedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

}  // namespace Support
