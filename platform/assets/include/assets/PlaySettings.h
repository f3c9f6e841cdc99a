// The parameter set of each play mode, given to a package's initialisation.
#pragma once

#include "assets/Services.h"

#include <filesystem>
#include <memory>
#include <variant>

namespace Assets {

// The editor's simulated build; only an editor can make the simulated manifest.
struct EditorSimulationSettings {
    std::filesystem::path simulatedManifestPath;
};

// Everything ships inside the application: the package is read from a folder laid out as its server
// holds it (version file, manifest, bundles). No servers, no downloads.
struct OfflineSettings {
    // Relative to the persistent data folder when not absolute.
    std::filesystem::path shippedFolder = "Shipped";
};

// Remote servers with a local cache.
struct HostSettings {
    std::shared_ptr<AddressSource> addresses;
    std::shared_ptr<ShippedFileQuery> shippedQuery;
    std::shared_ptr<BundleReader> bundleReader;  // none: bundles are read by the package itself
};

// A web player: remote servers; downloaded bundles stay in memory when the manager's web file cache is
// switched off.
struct WebSettings {
    std::shared_ptr<AddressSource> addresses;
    std::shared_ptr<ShippedFileQuery> shippedQuery;
    std::shared_ptr<BundleReader> bundleReader;
};

using PlaySettings = std::variant<EditorSimulationSettings, OfflineSettings, HostSettings, WebSettings>;

}  // namespace Assets
