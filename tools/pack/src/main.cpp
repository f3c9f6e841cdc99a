// tessel-pack: builds an asset package's server files from a folder of assets. See --help.
#include "pack/Packer.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

// Goes to stdout when asked for and to stderr after a command line error. Keep it in step with the
// options main accepts.
constexpr const char* kUsage =
    "usage: tessel-pack --assets DIR --tags FILE --version V --out DIR [--package NAME]\n"
    "                   [--sign-key FILE --sign GLOB [--sign GLOB ...]]\n"
    "\n"
    "Builds the files a static HTTP server serves for one version of an asset package.\n"
    "  --assets DIR     folder of assets; an asset's location is its path below DIR\n"
    "  --tags FILE      one rule a line: GLOB TAG[,TAG...] ('**' crosses folders, '#' starts a comment)\n"
    "  --version V      the package version\n"
    "  --out DIR        receives exactly the server's files (replaces an earlier package there)\n"
    "  --package NAME   the package name (default: DefaultPackage)\n"
    "  --sign-key FILE  Ed25519 private key (PEM) that signs the assets --sign selects\n"
    "  --sign GLOB      writes the detached signature of each asset GLOB matches beside it, at its\n"
    "                   location plus '.sig' (repeatable)\n";

}  // namespace

// Exit status is 0 for help or a built package, 2 for a malformed command line and 1 when
// BuildPackage throws. An option value that BuildPackage refuses, such as a missing assets folder,
// therefore gives 1.
int main(int argc, char** argv) {
    Pack::PackOptions options;
    Pack::SignOptions sign;
    // These record that an option was given, not that its value is usable: an empty --out passes
    // here and BuildPackage refuses it.
    bool assets = false, tags = false, version = false, out = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Each option other than help takes a value, so a last argument without one is reported as
        // such even if its name is unknown.
        if (i + 1 >= argc || (arg != "--assets" && arg != "--tags" && arg != "--version" && arg != "--out" &&
                              arg != "--package" && arg != "--sign-key" && arg != "--sign")) {
            std::fprintf(stderr, "tessel-pack: %s '%s'\n\n%s", i + 1 >= argc ? "no value after" : "unknown option",
                         argv[i], kUsage);
            return 2;
        }
        // The next argument is taken whatever it looks like, so "--tags --help" names a file
        // called "--help". `arg` still views the option's name after the step.
        const std::string value = argv[++i];
        if (arg == "--assets") options.assets = value, assets = true;
        if (arg == "--tags") options.tags = value, tags = true;
        if (arg == "--version") options.version = value, version = true;
        if (arg == "--out") options.out = value, out = true;
        if (arg == "--package") options.package = value;
        if (arg == "--sign-key") sign.key = value;
        // Repeated globs add up, while repeating another option replaces its earlier value.
        if (arg == "--sign") sign.globs.push_back(value);
    }
    if (!assets || !tags || !version || !out) {
        std::fprintf(stderr, "tessel-pack: --assets, --tags, --version and --out are required\n\n%s", kUsage);
        return 2;
    }
    try {
        const auto manifest = Pack::BuildPackage(options, sign);
        std::printf("tessel-pack: %s %s: %zu assets in %zu bundles -> %s\n", manifest.package.c_str(),
                    manifest.version.c_str(), manifest.assets.size(), manifest.bundles.size(), options.out.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel-pack: %s\n", error.what());
        return 1;
    }
}
