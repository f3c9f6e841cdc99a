// The client program's command line.
#pragma once

#include "engine/Application.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Client {

struct ClientOptions {
    std::filesystem::path dataDir;
    Engine::RuntimePlatform platform = Engine::RuntimePlatform::Android;
    std::optional<double> maxSeconds;
    bool help = false;
};

// Exit statuses of the program.
enum ExitStatus : int {
    EnteredBridgeScene = 0,
    BadOptions = 2,
    ApplicationQuit = 3,
    OutOfTime = 4,
    ChainStopped = 5,  // nothing was left to run before the bridge scene was entered
};

struct ParsedOptions {
    std::optional<ClientOptions> options;  // absent when the command line is wrong
    std::string error;                     // why, when it is
};

// `home` and `xdgDataHome` choose the default data folder (the per-user data folder of the client).
ParsedOptions ParseClientOptions(const std::vector<std::string>& args, const char* home, const char* xdgDataHome);

std::string ClientUsage();

}  // namespace Client
