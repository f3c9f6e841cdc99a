// The downloader of a package's tagged bundles (see assets/PackageDownloader.h).
#pragma once

#include "ManagerSystem.h"
#include "PackageState.h"
#include "assets/PackageDownloader.h"

#include <deque>
#include <memory>
#include <vector>

namespace Assets::Detail {

// Serves one download of a fixed list of bundles, with its limits set at construction and its
// progress read from plain counters. Package::CreateTagDownloader builds the list from the tagged
// bundles that are neither held nor shipped, and has by then refused limits below one and a
// timeout that is not positive. Because of enable_shared_from_this, an instance has to be owned by
// a shared_ptr before it can hand out a reference to itself.
class TagDownloader final : public PackageDownloader, public Stepper, public std::enable_shared_from_this<TagDownloader> {
public:
    TagDownloader(std::shared_ptr<PackageState> package, std::vector<BundleInfo> bundles, int maxConcurrent,
                  int tries, double timeout);

    std::int32_t TotalDownloadCount() const override { return totalCount_; }
    std::int64_t TotalDownloadBytes() const override { return totalBytes_; }
    std::int32_t CurrentDownloadCount() const override { return currentCount_; }
    std::int64_t CurrentDownloadBytes() const override { return currentBytes_; }
    // There is one slot for each kind of callback, so a second call replaces the first.
    void SetErrorCallback(ErrorCallback callback) override { onError_ = std::move(callback); }
    void SetProgressCallback(ProgressCallback callback) override { onProgress_ = std::move(callback); }
    void Begin() override;
    DownloadStatus Status() const override { return status_; }
    const std::string& Error() const override { return error_; }

    bool Step(double now) override;

private:
    // The unique_ptr makes a File movable but not copyable, so it has to be moved into or out of
    // the two containers below.
    struct File {
        BundleInfo bundle;
        int triesLeft;
        std::unique_ptr<RemoteFile> remote;
        std::string lastError;
    };

    void StartFile(File& file, double now);
    void ReportProgress();
    void Finish(const std::string& fileName, const std::string& error);

    std::shared_ptr<PackageState> package_;
    int maxConcurrent_;
    int tries_;
    double timeout_;
    std::deque<File> waiting_;
    std::vector<File> running_;
    std::int32_t totalCount_ = 0;
    std::int64_t totalBytes_ = 0;
    std::int32_t currentCount_ = 0;
    std::int64_t currentBytes_ = 0;
    std::int64_t doneBytes_ = 0;
    std::int32_t reportedCount_ = 0;
    std::int64_t reportedBytes_ = 0;
    ErrorCallback onError_;
    ProgressCallback onProgress_;
    DownloadStatus status_ = DownloadStatus::Idle;
    std::string error_;
};

}  // namespace Assets::Detail
