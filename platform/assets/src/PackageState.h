// What a package knows and keeps: its mode and services, its manifest, and its cache on disk (or in
// memory for a web player without the file cache). Shared by the package and its operations, so an
// operation still running after the package handle is dropped stays sound.
#pragma once

#include "assets/Package.h"
#include "engine/Log.h"
#include "http/Request.h"
#include "http/RequestOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Assets::Detail {

enum class Mode { None, EditorSimulation, Offline, Host, Web };

struct PackageState {
    std::string name;
    Mode mode = Mode::None;
    std::optional<PlaySettings> settings;  // as the initialisation was given them
    bool initialising = false;
    bool initialised = false;
    std::shared_ptr<AddressSource> addresses;
    std::shared_ptr<ShippedFileQuery> shippedQuery;
    std::shared_ptr<BundleReader> bundleReader;
    bool fileCache = false;          // downloads kept in the cache folder
    std::filesystem::path cacheFolder;
    std::filesystem::path shippedFolder;  // offline: where the shipped files lie
    std::optional<Manifest> manifest;
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> memoryBundles;
    std::uint64_t serial = 0;  // tells apart the temporary files of successive attempts

    std::filesystem::path BundlePath(const std::string& bundle) const;
    std::filesystem::path IncomingPath(const std::string& bundle);
    std::filesystem::path VerifiedPath(const std::string& bundle) const;
    std::filesystem::path ManifestPath(const std::string& version) const;
    std::filesystem::path SavedVersionPath() const;

    bool HasBundle(const BundleInfo& bundle) const;
    bool IsCached(const BundleInfo& bundle) const;
    // Moves a verified download into the cache under the bundle's name. Raises Runtime::IOError.
    void AddToCache(const BundleInfo& bundle, const std::filesystem::path& download);

    void Log(Engine::LogLevel level, const std::string& message) const;
};

// Writes `bytes` as `file`: under a temporary name beside it, flushed to the device (unless `flush` is
// false), then renamed over it. Raises Runtime::IOError; the old file is then left as it was.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool flush = true);
// The whole file, or absent when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// One remote file fetched through the package's addresses: the main address, then, when that fails or
// its answer does not pass `check`, the fallback. A transfer with no new byte for `timeout` seconds
// fails. With a body file, each request writes a file of its own in the incoming folder, so an aborted
// one that the network thread closes later never touches the next one's.
class RemoteFile {
public:
    enum class State { Running, Succeeded, Failed };
    // Returns the empty text when the finished request's answer is good, else what is wrong with it.
    using Check = std::function<std::string(const Http::Request&)>;

    RemoteFile(PackageState& package, std::string fileName, std::string query, Http::RequestOptions options,
               double timeout, Check check, double now);

    State Poll(double now);
    const std::shared_ptr<Http::Request>& Request() const { return request_; }
    const std::string& Error() const { return error_; }
    std::uint64_t BytesReceived() const { return request_ ? request_->BytesReceived() : 0; }
    // The file the current request writes its body to, when it writes one.
    const std::optional<std::filesystem::path>& BodyFile() const { return options_.bodyFile; }

private:
    void Start(double now);

    PackageState& package_;
    std::string fileName_;
    std::string query_;
    Http::RequestOptions options_;
    double timeout_;
    Check check_;
    bool fallback_ = false;
    std::shared_ptr<Http::Request> request_;
    std::uint64_t lastBytes_ = 0;
    double lastChange_ = 0;
    std::string error_;
};

}  // namespace Assets::Detail
