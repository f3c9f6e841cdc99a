// The command line of tessel-demo-server.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace DemoServer {

struct DemoServerOptions {
    std::string root;
    std::string host = "127.0.0.1";
    int port = 0;
    bool help = false;
};

// Exit statuses of the program.
enum ExitStatus : int {
    Stopped = 0,  // stopped by SIGTERM or SIGINT
    BadOptions = 2,
    CannotServe = 3,  // the folder is missing or the address cannot be listened on
};

struct ParsedOptions {
    std::optional<DemoServerOptions> options;  // absent when the command line is wrong
    std::string error;                         // why, when it is
};

ParsedOptions ParseDemoServerOptions(const std::vector<std::string>& args);

std::string DemoServerUsage();

}  // namespace DemoServer
