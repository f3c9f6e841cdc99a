// tessel-demo-server: serves a folder over HTTP until SIGTERM or SIGINT. See --help.
#include "demoserver/DemoServerOptions.h"
#include "demoserver/FolderServer.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv) {
    using namespace DemoServer;
    const auto parsed = ParseDemoServerOptions({argv + 1, argv + argc});
    if (!parsed.options) {
        std::fprintf(stderr, "tessel-demo-server: %s\n\n%s", parsed.error.c_str(), DemoServerUsage().c_str());
        return BadOptions;
    }
    const DemoServerOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(DemoServerUsage().c_str(), stdout);
        return 0;
    }
    // The stop signals are taken by sigwait below, never by a handler: block them before the serving
    // thread starts, so that it inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto started = FolderServer::Start(options.root, options.host, options.port);
    if (!started.server) {
        std::fprintf(stderr, "tessel-demo-server: %s\n", started.error.c_str());
        return CannotServe;
    }
    std::printf("serving %s at http://%s:%d/\n", options.root.c_str(), options.host.c_str(), started.server->Port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    started.server->Stop();
    std::printf("stopped on %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    return Stopped;
}
