// Builds the files a static HTTP server serves for one package version: "<package>.version", the
// manifest "<package>_<version>.json" and one zip bundle per folder of assets. The package is built in a
// folder beside the output and moved into place only when whole.
#pragma once

#include "assets/Manifest.h"

#include <filesystem>
#include <string>

namespace Pack {

struct PackOptions {
    std::filesystem::path assets;  // an asset's location is its path relative to this folder
    std::filesystem::path tags;    // the tags file
    std::string version;
    std::filesystem::path out;
    std::string package = "DefaultPackage";
};

// Returns the manifest written. Raises Runtime::ArgumentError for bad options (a missing folder or
// file, a version or package name that cannot be a file name, an output that is a file or a folder
// holding something other than an earlier package), Runtime::FormatError for a bad tags file, and
// Runtime::IOError when reading or writing fails; --out is then left as it was.
Assets::Manifest BuildPackage(const PackOptions& options);

}  // namespace Pack
