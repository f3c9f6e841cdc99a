// A static HTTP server over one folder: GET /a/b answers the file a/b below the folder. It serves the
// demo site the client boots against on this machine.
#pragma once

#include <memory>
#include <string>

namespace DemoServer {

class FolderServer {
public:
    struct Started;

    // Listens on host:port (port 0 takes a free one) and serves `folder` from a thread of its own. The
    // server accepts connections when this returns; on failure `server` is empty and `error` says why.
    static Started Start(const std::string& folder, const std::string& host, int port);

    ~FolderServer();
    FolderServer(const FolderServer&) = delete;
    FolderServer& operator=(const FolderServer&) = delete;

    int Port() const;
    // Stops accepting, ends the serving thread. Called by the destructor too.
    void Stop();

private:
    struct State;
    explicit FolderServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

struct FolderServer::Started {
    std::unique_ptr<FolderServer> server;
    std::string error;
};

}  // namespace DemoServer
