// Downloads the bundles of a package that one tag selects and that the cache lacks: at most N at once,
// each tried a few times (the main address, then the fallback), a stalled transfer ended after a timeout.
// A bundle enters the cache only once its size and CRC32 match the manifest. Moved on once per frame by
// the package manager; its callbacks run on the loop's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Assets {

enum class DownloadStatus { Idle, Running, Succeeded, Failed };

class PackageDownloader {
public:
    using ErrorCallback = std::function<void(const std::string& fileName, const std::string& error)>;
    using ProgressCallback = std::function<void(std::int32_t totalDownloadCount, std::int32_t currentDownloadCount,
                                                std::int64_t totalDownloadBytes, std::int64_t currentDownloadBytes)>;

    virtual ~PackageDownloader() = default;

    virtual std::int32_t TotalDownloadCount() const = 0;
    virtual std::int64_t TotalDownloadBytes() const = 0;
    virtual std::int32_t CurrentDownloadCount() const = 0;
    virtual std::int64_t CurrentDownloadBytes() const = 0;

    // Called once when the download fails, with the bundle that failed and its last error.
    virtual void SetErrorCallback(ErrorCallback callback) = 0;
    // Called in a frame where the downloaded bytes or files have changed since the last call.
    virtual void SetProgressCallback(ProgressCallback callback) = 0;

    // Starts downloading; with nothing to download it succeeds at once. Only the first call counts.
    virtual void Begin() = 0;
    virtual DownloadStatus Status() const = 0;
    bool IsDone() const { return Status() == DownloadStatus::Succeeded || Status() == DownloadStatus::Failed; }
    // Empty unless the download failed; then the failed bundle's name and error.
    virtual const std::string& Error() const = 0;
};

}  // namespace Assets
