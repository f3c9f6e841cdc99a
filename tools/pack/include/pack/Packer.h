// Builds the files a static HTTP server serves for one package version: "<package>.version", the
// manifest "<package>_<version>.json" and one zip bundle per folder of assets. The package is built in a
// folder beside the output and moved into place only when whole.
#pragma once

#include "assets/Manifest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Pack {

struct PackOptions {
    std::filesystem::path assets;  // an asset's location is its path relative to this folder
    std::filesystem::path tags;    // the tags file
    std::string version;
    std::filesystem::path out;
    std::string package = "DefaultPackage";
};

// With a key (an Ed25519 private key in PEM), every asset whose location matches one of the globs
// (as in the tags file) gets its detached signature as a second asset beside it, at its location plus
// ".sig", in the same bundle.
struct SignOptions {
    std::filesystem::path key;
    std::vector<std::string> globs;
};

// Returns the manifest written. Raises Runtime::ArgumentError for bad options (a missing folder or
// file, a version or package name that cannot be a file name, an output that is a file or a folder
// holding something other than an earlier package, a sign glob without a key or a key without one, a
// sign glob that matches no asset, a signature location that an asset already takes),
// Signature::SignatureError for a key that cannot sign, Runtime::FormatError for a bad tags file, and
// Runtime::IOError when reading or writing fails; --out is then left as it was.
Assets::Manifest BuildPackage(const PackOptions& options, const SignOptions& sign = {});

}  // namespace Pack
