// tessel-client: boots the client headless. See --help.
#include "ClientOptions.h"
#include "ClientProgram.h"
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = Client::ParseClientOptions(args, std::getenv("HOME"), std::getenv("XDG_DATA_HOME"));
    if (!parsed.options) {
        std::fprintf(stderr, "tessel-client: %s\n\n%s", parsed.error.c_str(), Client::ClientUsage().c_str());
        return Client::BadOptions;
    }
    if (parsed.options->help) {
        std::fputs(Client::ClientUsage().c_str(), stdout);
        return 0;
    }
    Engine::Log::AddSink(std::make_shared<Engine::ConsoleSink>());
    return Client::RunClient(*parsed.options, std::make_unique<Engine::RealClock>(), true);
}
