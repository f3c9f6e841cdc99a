// The local servers the client boots against when it is built for the demo: a front server on loopback
// that keeps one front document per platform, at the address the built-in settings resource names, and
// the package servers (main and fallback) that serve the demo package built with tessel-pack.
#pragma once

#include <memory>
#include <string>

namespace Client {

class DemoServers {
public:
    // Serves under `frontPrefix` (an http://127.0.0.1:PORT/... address; port 0 takes a free one). Returns
    // once the server accepts connections. Logs an error and serves nothing when the address is not such
    // a loopback address or its port cannot be bound. The files of `packageFolder` are served under
    // /packages/main/ and /packages/fallback/.
    DemoServers(const std::string& frontPrefix, const std::string& packageFolder);
    ~DemoServers();
    DemoServers(const DemoServers&) = delete;
    DemoServers& operator=(const DemoServers&) = delete;

    bool IsServing() const;
    // The prefix the front documents are served under, with the port actually bound.
    const std::string& FrontPrefix() const;
    // The front document kept for every platform: servers under `baseUrl` (http://127.0.0.1:PORT).
    static std::string FrontDocument(const std::string& baseUrl);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Client
