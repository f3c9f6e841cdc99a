/*
 * Turns the program's arguments into options or one error message. The list is read from left to
 * right and parsing ends at the first problem; whether root and port were given at all is checked
 * only after the loop.
 */
#include "demoserver/DemoServerOptions.h"

#include <charconv>

namespace DemoServer {

std::string DemoServerUsage() {
    return "usage: tessel-demo-server --root DIR --port PORT [--host HOST]\n"
           "\n"
           "Serves the files below DIR over HTTP (GET /a/b answers DIR/a/b) until SIGTERM or SIGINT.\n"
           "  --root DIR   the folder to serve (the build prepares build/<preset>/app/demo-site)\n"
           "  --port PORT  the port to listen on, 0 for a free one\n"
           "  --host HOST  the address to listen on (default: 127.0.0.1)\n"
           "Prints \"serving DIR at http://HOST:PORT/\" once it accepts connections.\n"
           "Exit status: 0 stopped by a signal, 2 bad command line, 3 cannot serve.\n";
}

ParsedOptions ParseDemoServerOptions(const std::vector<std::string>& args) {
    DemoServerOptions options;
    // Separate flags record what was given, since port 0 is a valid request and cannot mean
    // absent.
    bool root = false, port = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so help needs neither root nor port, but a wrong option before it
            // is still reported.
            options.help = true;
            return {options, {}};
        }
        if (arg != "--root" && arg != "--port" && arg != "--host") return {std::nullopt, "unknown option '" + arg + "'"};
        if (i + 1 >= args.size()) return {std::nullopt, "no value after '" + arg + "'"};
        const std::string& value = args[++i];
        if (arg == "--root") {
            if (value.empty()) return {std::nullopt, "--root names no folder"};
            options.root = value, root = true;
        } else if (arg == "--host") {
            if (value.empty()) return {std::nullopt, "--host names no address"};
            options.host = value;
        } else {
            int number = -1;
            const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
            // from_chars stops at the first character it cannot use: 80x gives 80 with end at the
            // x, so end must reach the end of the text. 65536 parses but is out of range, and a
            // number too big for int sets failure.
            if (failure != std::errc() || end != value.data() + value.size() || number < 0 || number > 65535)
                return {std::nullopt, "--port takes a number from 0 to 65535, not '" + value + "'"};
            options.port = number, port = true;
        }
    }
    if (!root || !port) return {std::nullopt, "--root and --port are required"};
    return {options, {}};
}

}  // namespace DemoServer
