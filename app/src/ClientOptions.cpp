#include "ClientOptions.h"

#include <charconv>
#include <cmath>

namespace Client {
namespace {

std::optional<Engine::RuntimePlatform> ParsePlatform(const std::string& name) {
    if (name == "android") return Engine::RuntimePlatform::Android;
    if (name == "ios") return Engine::RuntimePlatform::IPhonePlayer;
    if (name == "webgl") return Engine::RuntimePlatform::WebGLPlayer;
    if (name == "windows") return Engine::RuntimePlatform::WindowsPlayer;
    return std::nullopt;
}

std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

std::filesystem::path DefaultDataDir(const char* home, const char* xdgDataHome) {
    if (xdgDataHome != nullptr && *xdgDataHome != '\0') return std::filesystem::path(xdgDataHome) / "tessel-client";
    if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local/share/tessel-client";
    return std::filesystem::path("tessel-client-data");
}

ParsedOptions Fail(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

ParsedOptions ParseClientOptions(const std::vector<std::string>& args, const char* home, const char* xdgDataHome) {
    ClientOptions options;
    options.dataDir = DefaultDataDir(home, xdgDataHome);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg != "--data-dir" && arg != "--platform" && arg != "--max-seconds")
            return Fail("unknown option '" + arg + "'");
        if (i + 1 >= args.size()) return Fail("option " + arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--data-dir") {
            if (value.empty()) return Fail("--data-dir needs a folder");
            options.dataDir = value;
        } else if (arg == "--platform") {
            auto platform = ParsePlatform(value);
            if (!platform) return Fail("--platform must be android, ios, webgl or windows, not '" + value + "'");
            options.platform = *platform;
        } else {
            auto seconds = ParseSeconds(value);
            if (!seconds) return Fail("--max-seconds needs a number of seconds, not '" + value + "'");
            options.maxSeconds = seconds;
        }
    }
    return {options, {}};
}

std::string ClientUsage() {
    return "usage: tessel-client [--data-dir DIR] [--platform android|ios|webgl|windows] [--max-seconds S]\n"
           "\n"
           "Boots the client headless: splash, logo and boot chain, up to the bridge scene.\n"
           "  --data-dir DIR     persistent data folder (default: the per-user data folder)\n"
           "  --platform NAME    platform the client runs as (default: android)\n"
           "  --max-seconds S    stop after S seconds of engine time\n"
           "\n"
           "exit status: 0 bridge scene entered, 2 bad options, 3 the application quit,\n"
           "             4 --max-seconds ran out, 5 the boot chain stopped before the bridge scene\n";
}

}  // namespace Client
