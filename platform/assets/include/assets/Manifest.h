// The manifest of one package version: its bundles (name, size, CRC32, tags) and its assets (location,
// type, bundle). Read from and written as JSON; see docs/PackageFormat.md.
#pragma once

#include "assets/Asset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Assets {

struct BundleInfo {
    std::string name;  // the file's name on the server and in the cache
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::vector<std::string> tags;

    bool HasTag(std::string_view tag) const;
    friend bool operator==(const BundleInfo&, const BundleInfo&) = default;
};

struct AssetInfo {
    std::string location;
    AssetType type = AssetType::Text;
    std::size_t bundle = 0;  // index into the bundles

    friend bool operator==(const AssetInfo&, const AssetInfo&) = default;
};

struct Manifest {
    std::string package;
    std::string version;
    std::vector<BundleInfo> bundles;
    std::vector<AssetInfo> assets;

    const AssetInfo* FindAsset(std::string_view location) const;
    friend bool operator==(const Manifest&, const Manifest&) = default;
};

// Reads a manifest. Raises Runtime::FormatError when the text is not such a document, or when it names
// a bundle whose name could leave the cache folder (see CheckFileName), an unknown asset type, a bundle
// index out of range, or one location twice.
Manifest ParseManifest(std::string_view text);
std::string WriteManifest(const Manifest& manifest);

// Raises Runtime::FormatError, saying which `what` it was, unless `name` can be a file name inside a
// folder: not empty, not "." or "..", no "/" or "\", no control character.
void CheckFileName(std::string_view name, std::string_view what);

// The file names a package keeps on its server: "<package>.version", "<package>_<version>.json".
std::string VersionFileName(std::string_view package);
std::string ManifestFileName(std::string_view package, std::string_view version);

}  // namespace Assets
