#include "DemoServers.h"

#include "engine/Log.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <thread>

namespace Client {

struct DemoServers::State {
    httplib::Server server;
    std::thread thread;
    std::string frontPrefix;
    bool serving = false;
};

std::string DemoServers::FrontDocument(const std::string& baseUrl) {
    return nlohmann::json{{"focusVersion", "1.0.0"},
                          {"cdn", baseUrl + "/cdn"},
                          {"defaultHostServer", baseUrl + "/packages/main"},
                          {"fallbackHostServer", baseUrl + "/packages/fallback"}}
        .dump();
}

DemoServers::DemoServers(const std::string& frontPrefix, const std::string& packageFolder)
    : state_(std::make_unique<State>()) {
    static const std::regex loopback(R"(http://127\.0\.0\.1:(\d{1,5})(/[^?#]*)?)");
    std::smatch match;
    std::string prefix = frontPrefix;
    if (!std::regex_match(prefix, match, loopback)) {
        Engine::Log::Error("demo servers: the front address " + frontPrefix + " is not on this machine");
        return;
    }
    int port = std::stoi(match[1].str());
    std::string path = match[2].str();
    while (!path.empty() && path.back() == '/') path.pop_back();

    bool bound = port == 0 ? (port = state_->server.bind_to_any_port("127.0.0.1")) > 0
                           : port <= 65535 && state_->server.bind_to_port("127.0.0.1", port);
    if (!bound) {
        Engine::Log::Error("demo servers: cannot listen on " + frontPrefix);
        return;
    }
    const std::string baseUrl = "http://127.0.0.1:" + std::to_string(port);
    const std::string body = FrontDocument(baseUrl);
    for (const char* document : {"Android.json", "iOS.json", "WebGL.json", "StandaloneWindows64.json"}) {
        state_->server.Get(path + "/" + document, [body](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/json");
        });
    }
    for (const char* server : {"/packages/main", "/packages/fallback"}) {
        if (!state_->server.set_mount_point(server, packageFolder))
            Engine::Log::Error("demo servers: the package folder " + packageFolder + " is missing");
    }
    state_->serving = true;
    state_->frontPrefix = baseUrl + path;
    state_->thread = std::thread([state = state_.get()] { state->server.listen_after_bind(); });
    // A stop asked for before the server runs would be lost: wait until it does.
    while (!state_->server.is_running()) std::this_thread::yield();
    Engine::Log::Info("demo servers: front documents at " + state_->frontPrefix + "/, the package at " + baseUrl +
                      "/packages/main/");
}

DemoServers::~DemoServers() {
    if (!state_->serving) return;
    state_->server.stop();
    state_->thread.join();
}

bool DemoServers::IsServing() const { return state_->serving; }

const std::string& DemoServers::FrontPrefix() const { return state_->frontPrefix; }

}  // namespace Client
