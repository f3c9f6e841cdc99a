#include "demoserver/FolderServer.h"

#include <httplib.h>

#include <filesystem>
#include <thread>

namespace DemoServer {

struct FolderServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

FolderServer::FolderServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

FolderServer::Started FolderServer::Start(const std::string& folder, const std::string& host, int port) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return {nullptr, "the folder " + folder + " is missing"};
    auto state = std::make_unique<State>();
    // Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, with which a second server binds a
    // port that is taken and shares its connections.
    state->server.set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The mount point refuses paths that climb out of the folder.
    if (!state->server.set_mount_point("/", folder)) return {nullptr, "the folder " + folder + " cannot be served"};
    const std::string address = host + ":" + std::to_string(port);
    if (port < 0 || port > 65535) return {nullptr, "cannot listen on " + address + ": no such port"};
    if (port == 0) {
        port = state->server.bind_to_any_port(host);
        if (port <= 0) return {nullptr, "cannot listen on " + address};
    } else if (!state->server.bind_to_port(host, port)) {
        return {nullptr, "cannot listen on " + address + " (taken, or not an address of this machine)"};
    }
    state->port = port;
    state->thread = std::thread([server = &state->server] { server->listen_after_bind(); });
    // A stop asked for before the loop runs would be lost: wait until it does.
    while (!state->server.is_running()) std::this_thread::yield();
    return {std::unique_ptr<FolderServer>(new FolderServer(std::move(state))), {}};
}

FolderServer::~FolderServer() { Stop(); }

int FolderServer::Port() const { return state_->port; }

void FolderServer::Stop() {
    if (!state_->thread.joinable()) return;
    state_->server.stop();
    state_->thread.join();
}

}  // namespace DemoServer
